/*
 * Checks the times, dates and titles of an event request, and the version text that follows a
 * save. Drafts start from fallback_event_draft and change just the fields a case needs. Expected
 * instants and texts are written out as literals, so the zone rules for Berlin are tested against
 * fixed values and not against a second calculation.
 */
#include "pages/event_editor/event_save/request_times.h"

#include <gtest/gtest.h>

#include "pages/event_editor/event_save/event_save_task.h"

namespace qim_app_shared::pages::event_editor {
namespace {

namespace zi = core::horlane::zone_ids;

// Dereferenced unchecked, so the zone table must know Berlin.
ZoneId berlin() { return *zi::zone_id("Europe/Berlin"); }

EventDraft timed(LocalDateTime start, LocalDateTime end, ZoneId zone = zi::kUtcZone) {
  EventDraft d = fallback_event_draft();
  d.start = start;
  d.end = end;
  d.event_zone = zone;
  return d;
}

// An empty error text marks a case that must succeed. The spring-gap case also ends before it
// starts, yet expects the message about the missing local time: the start is resolved before the
// two ends are compared.
TEST(RequestTimes, SpanOfTheForm) {
  const struct {
    const char* name;
    EventDraft draft;
    std::int64_t start, end;  // ms; 0/0 when an error is expected
    const char* error;
  } cases[] = {
      {"an hour in UTC", timed({2025, 5, 12, 9, 0}, {2025, 5, 12, 10, 0}), 1747040400000, 1747044000000, ""},
      {"end equals start", timed({2025, 5, 12, 9, 0}, {2025, 5, 12, 9, 0}), 0, 0,
       "End date/time must be after start date/time."},
      {"start in the spring gap", timed({2025, 3, 30, 2, 30}, {2025, 3, 30, 1, 0}, berlin()), 0, 0,
       "Selected date/time does not exist in the working timezone."},
      // 02:30 happens twice that night; the first (summer time, UTC+2) wins.
      {"start in the autumn overlap", timed({2025, 10, 26, 2, 30}, {2025, 10, 26, 4, 0}, berlin()), 1761438600000,
       1761447600000, ""},
      {"end fields not a date", timed({2025, 5, 12, 9, 0}, {2025, 2, 30, 10, 0}), 0, 0,
       "Selected date/time is invalid."},
  };
  for (const auto& c : cases) {
    auto span = resolve_event_span(c.draft);
    if (*c.error) {
      ASSERT_FALSE(span) << c.name;
      EXPECT_EQ(span.error().message, c.error) << c.name;
    } else {
      ASSERT_TRUE(span) << c.name << ": " << span.error().message;
      EXPECT_EQ(span->first, c.start) << c.name;
      EXPECT_EQ(span->second, c.end) << c.name;
    }
  }
  // 00:00 to 23:59 is 1,439 minutes; the added last minute makes it 1,440, or 86,400,000 ms.
  EventDraft all_day = timed({2025, 5, 12, 0, 0}, {2025, 5, 12, 23, 59});
  all_day.all_day = true;
  auto day = resolve_event_span(all_day);
  ASSERT_TRUE(day);
  EXPECT_EQ(day->second - day->first, 86'400'000);
  // Month 13 must be refused before the extra minute is added, since the calendar helpers do not
  // check their input.
  EventDraft broken = all_day;
  broken.end = {2025, 13, 1, 0, 0};
  EXPECT_EQ(resolve_event_span(broken).error().message, "Selected date/time is invalid.");
}

// The last two arguments are all_day and is_end. An all-day end moves on to the next midnight,
// while an all-day start just loses its 07:05.
TEST(RequestTimes, LocalTextsAndDates) {
  EXPECT_EQ(*local_time_text_in_zone({2025, 5, 12, 0, 0}, zi::kUtcZone, zi::kUtcZone, true, true), "2025-05-13T00:00:00");
  EXPECT_EQ(*local_time_text_in_zone({2025, 5, 12, 7, 5}, zi::kUtcZone, zi::kUtcZone, true, false), "2025-05-12T00:00:00");
  EXPECT_EQ(*local_time_text_in_zone({2025, 7, 1, 9, 0}, berlin(), zi::kUtcZone, false, false), "2025-07-01T07:00:00");
  EXPECT_EQ(*local_time_text_in_zone({2025, 7, 1, 9, 0}, berlin(), berlin(), false, false), "2025-07-01T09:00:00");
  // Source and target are the same zone here, so this shows that hour 24 is refused before the
  // shortcut that skips conversion.
  EXPECT_EQ(local_time_text_in_zone({2025, 7, 1, 24, 0}, berlin(), berlin(), false, false).error().message,
            "Selected date/time is invalid.");
  EXPECT_EQ(*special_day_date_text({2025, 12, 24, 0, 0}), "2025-12-24");
  EXPECT_EQ(special_day_date_text({2025, 2, 29, 0, 0}).error().message, "Special-day date is invalid.");
  // The time of day is dropped and the date rolls over into the new year.
  EXPECT_EQ(*next_day_start({2025, 12, 31, 13, 0}), (LocalDateTime{2026, 1, 1, 0, 0}));
  EXPECT_FALSE(next_day_start({2025, 2, 29, 0, 0}));
  EXPECT_EQ(event_title_or_default("  \t "), "New event");
  EXPECT_EQ(event_title_or_default("  Lunch  "), "Lunch");
}

// The split starts at the June date, so the May date is dropped and the June and July ones move by
// 90 minutes.
TEST(RequestTimes, ExplicitDatesMoveWithTheSplitOccurrence) {
  EventDraft d = fallback_event_draft();
  d.occurrence.emplace();
  // The scope alone does not stop the series; that also takes an edited repeat rule set to never,
  // as in the stopping draft below.
  d.occurrence->edit_scope = EditScope::Following;
  const std::string june = R"(["2025-05-01T09:00:00","2025-06-01T09:00:00","2025-07-01T09:00:00"])";
  EXPECT_EQ(*shift_explicit_recurrence_dates(d, "2025-06-01T09:00:00", "2025-06-01T10:30:00", june),
            R"(["2025-06-01T10:30:00","2025-07-01T10:30:00"])");
  EXPECT_EQ(*shift_explicit_recurrence_dates(d, "2025-06-01T09:00:00", "2025-06-01T10:30:00", std::nullopt), "[]");
  EXPECT_FALSE(shift_explicit_recurrence_dates(d, "2025-06-01T09:00:00", "2025-06-01T10:30:00", "{}"));
  // The list is empty and has nothing to move, yet an unreadable selected start must still fail.
  EXPECT_FALSE(shift_explicit_recurrence_dates(d, "June", "2025-06-01T10:30:00", "[]"));

  // Special days work on dates alone: the listed text is cut at its "T", moved by two days and
  // written back without a time.
  EventDraft special = d;
  special.special_day = true;
  EXPECT_EQ(*shift_explicit_recurrence_dates(special, "2025-06-01", "2025-06-03", R"(["2025-06-10T00:00:00"])"),
            R"(["2025-06-12"])");

  // The empty text means that the series stops, which differs from "[]", a series without explicit
  // dates.
  EventDraft stopping = d;
  stopping.repeat_edited = true;
  stopping.frequency = core::horlane::rrule_text::kNever;
  EXPECT_EQ(*shift_explicit_recurrence_dates(stopping, "2025-06-01T09:00:00", "2025-06-01T10:30:00", june), "");

  // Repeats one date n times. It lies after the selected start, so none are dropped, and repeated
  // dates count one by one towards the limit.
  auto many = [](std::size_t n) {
    std::string list = "[";
    for (std::size_t i = 0; i < n; ++i) list += std::string(i ? "," : "") + "\"2030-01-01T09:00:00\"";
    return list + "]";
  };
  EXPECT_TRUE(shift_explicit_recurrence_dates(d, "2025-06-01T09:00:00", "2025-06-01T09:00:00", many(kMaxExplicitDates)));
  EXPECT_EQ(shift_explicit_recurrence_dates(d, "2025-06-01T09:00:00", "2025-06-01T09:00:00", many(kMaxExplicitDates + 1))
                .error()
                .message,
            "Too many explicit recurrence dates");
}

// One leading sign is accepted. Texts that are not a whole number count as 0 and so give 1, as
// does the twenty-digit number, which is too large for 64 bits.
TEST(SavedVersion, RisesByOne) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {{"41", "42"}, {"+7", "8"}, {"-3", "-2"}, {"", "1"}, {"4x", "1"}, {"+-4", "1"}, {"-", "1"},
               {"99999999999999999999", "1"}};
  for (const auto& c : cases) EXPECT_EQ(next_version_text(c.before), c.after) << c.before;
}

}  // namespace
}  // namespace qim_app_shared::pages::event_editor
