/*
 * Checks how single changes to the event form alter the draft, and how picked dates and times land
 * in it. The FormChanges tests cover the all-day switch, repeat, calendar, type, availability and
 * zone. The PickedTime tests cover field texts, the linked range and the rule that the end follows
 * or stays when the start moves. Several tests apply changes in sequence to one draft, so later
 * expectations depend on the earlier steps.
 */
#include "pages/event_editor/event_form/form_changes.h"

#include <gtest/gtest.h>

#include "pages/event_editor/event_form/picked_time.h"

namespace qim_app_shared::pages::event_editor {
namespace {

namespace zi = core::horlane::zone_ids;

// The event runs over midnight with times other than 00:00 and 23:59, so a test can tell a fixed
// time from a kept one.
EventDraft timed_draft() {
  EventDraft d = fallback_event_draft();
  d.start = {2026, 3, 5, 14, 30};
  d.end = {2026, 3, 6, 10, 0};
  d.event_zone = *zi::zone_id("Europe/Berlin");
  return d;
}

TEST(FormChanges, AllDayFixesTimesAndKeepsThemWhenSwitchedOff) {
  EventDraft d = timed_draft();
  EXPECT_TRUE(all_day_changed(d, true));
  EXPECT_EQ(d.start, (LocalDateTime{2026, 3, 5, 0, 0}));
  EXPECT_EQ(d.end, (LocalDateTime{2026, 3, 6, 23, 59}));
  // Switching off does not bring back the earlier 10:00; the end stays at 23:59.
  all_day_changed(d, false);
  EXPECT_FALSE(d.all_day);
  EXPECT_EQ(d.end, (LocalDateTime{2026, 3, 6, 23, 59}));
}

TEST(FormChanges, FrequencyKeepsIntervalsInBoundsAndSetsTheFrame) {
  EventDraft d = timed_draft();
  d.repeat_interval = 1;
  // The leading space and lower case are accepted, and the interval of 1 is raised to 30, the
  // least this frequency allows here.
  frequency_changed(d, " minutely");
  EXPECT_EQ(d.frequency, 2);
  EXPECT_EQ(d.repeat_interval, 30u);
  EXPECT_EQ(d.frame_zone, d.event_zone);
  // A change to a frequency with a lower minimum leaves the interval of 30 alone.
  frequency_changed(d, "DAILY");
  EXPECT_EQ(d.repeat_interval, 30u);
  d.repeat_until = LocalDateTime{2026, 12, 31, 0, 0};
  // An interval of 0 shows that the lower bound of 1 holds even when the event does not repeat.
  d.repeat_interval = 0;
  frequency_changed(d, "FORTNIGHTLY");  // unknown: does not repeat
  EXPECT_EQ(d.frequency, 0);
  EXPECT_FALSE(d.repeat_until.has_value());
  EXPECT_EQ(d.repeat_interval, 1u);
  EXPECT_TRUE(d.repeat_edited);

  // Unlike the timed event above, a special day gets no frame zone when it starts to repeat.
  EventDraft day = timed_draft();
  day.special_day = true;
  frequency_changed(day, "YEARLY");
  EXPECT_EQ(day.frame_zone, zi::kNoZone);
}

TEST(FormChanges, SmallerChanges) {
  EventDraft d = timed_draft();
  // The id is trimmed, and a name of spaces alone is replaced by the placeholder name.
  EXPECT_FALSE(calendar_option_chosen(d, " cal-2 ", "   "));
  EXPECT_EQ(d.calendar_id, "cal-2");
  EXPECT_EQ(d.calendar_name, "Untitled calendar");
  event_type_changed(d, {"special_day"});
  EXPECT_TRUE(d.special_day && d.all_day);
  // Leaving the special day type clears that mark but keeps all-day on.
  event_type_changed(d, {"event"});
  EXPECT_FALSE(d.special_day);
  EXPECT_TRUE(d.all_day);
  availability_changed(d, kFreeOption);
  EXPECT_TRUE(d.free);
  // The plain word is not the option's value, so it counts as not free.
  availability_changed(d, "Free");
  EXPECT_FALSE(d.free);
  EXPECT_FALSE(frame_zone_changed(d, "Mars/Olympus"));
  EXPECT_TRUE(frame_zone_changed(d, "UTC"));
  EXPECT_EQ(d.frame_zone, zi::kUtcZone);
  d.frequency = 2;
  interval_changed(d, 5);
  EXPECT_EQ(d.repeat_interval, 30u);
}

TEST(PickedTime, FieldTextsArePaddedAndDateOnlyDropsTheTime) {
  EXPECT_EQ(field_text({2025, 3, 3, 7, 5}, false), "2025-03-03 07:05");
  EXPECT_EQ(field_text({2025, 3, 7, 9, 5}, true), "2025-03-07");
}

TEST(PickedTime, MoveEndFollowsTheCheckbox) {
  // The range opens as 10 to 12 May. Picking the 11th leaves the opened end valid, while picking
  // the 14th passes it, so the end becomes the 14th.
  const LinkRange opened{{2025, 5, 10, 0, 0}, LocalDateTime{2025, 5, 12, 0, 0}};
  const struct {
    LocalDateTime picked;
    LocalDateTime end;
  } cases[] = {{{2025, 5, 11, 0, 0}, {2025, 5, 12, 0, 0}}, {{2025, 5, 14, 0, 0}, {2025, 5, 14, 0, 0}}};
  for (const auto& c : cases) {
    LinkRange range = opened;
    move_end_changed(range, c.picked, true, opened.end);
    EXPECT_EQ(reported_end_date(TimeRole::Start, true, c.picked, range), c.picked);
    // Ticking has just set the range's end to the picked date, so this also checks that unticking
    // takes the end from the opened value.
    move_end_changed(range, c.picked, false, opened.end);
    EXPECT_EQ(range.start, c.picked);
    EXPECT_EQ(range.end, c.end);
    EXPECT_EQ(reported_end_date(TimeRole::Start, false, c.picked, range), c.end);
    EXPECT_EQ(reported_end_date(TimeRole::End, false, c.picked, range), std::nullopt);
  }
}

TEST(PickedTime, TheEndNeverPrecedesTheStart) {
  EventDraft d = fallback_event_draft();
  d.start = {2026, 5, 10, 9, 0};
  d.end = {2026, 5, 10, 10, 0};
  // An end date never picked follows the start.
  apply_picked_event_time(d, {2026, 5, 12, 9, 0}, std::nullopt, TimeRole::Start, false);
  EXPECT_EQ(d.end, (LocalDateTime{2026, 5, 12, 10, 0}));
  // An end picked before the start on the same day is raised to the start.
  apply_picked_event_time(d, {2026, 5, 12, 8, 0}, std::nullopt, TimeRole::End, false);
  EXPECT_EQ(d.end, (LocalDateTime{2026, 5, 12, 9, 0}));
  // An end date before the start date becomes the start date.
  apply_picked_event_time(d, {2026, 5, 1, 11, 0}, std::nullopt, TimeRole::End, false);
  EXPECT_EQ(d.end, (LocalDateTime{2026, 5, 12, 11, 0}));
  // A picked end date stays when the start moves earlier.
  apply_picked_event_time(d, {2026, 5, 20, 11, 0}, std::nullopt, TimeRole::End, false);
  apply_picked_event_time(d, {2026, 5, 15, 9, 0}, std::nullopt, TimeRole::Start, false);
  EXPECT_EQ(d.end, (LocalDateTime{2026, 5, 20, 11, 0}));
  // All-day: a start past the end moves the end with 23:59.
  EventDraft day = fallback_event_draft();
  day.all_day = true;
  day.start = {2026, 5, 10, 0, 0};
  day.end = {2026, 5, 10, 23, 59};
  day.end_date_chosen = true;
  // The reported end, 11 May, lies before the picked start, 13 May, so the end moves to the 13th.
  // The picked 07:00 is dropped because the times are fixed.
  apply_picked_event_time(day, {2026, 5, 13, 7, 0}, LocalDateTime{2026, 5, 11, 0, 0}, TimeRole::Start, true);
  EXPECT_EQ(day.start, (LocalDateTime{2026, 5, 13, 0, 0}));
  EXPECT_EQ(day.end, (LocalDateTime{2026, 5, 13, 23, 59}));
}

TEST(PickedTime, MovingTheStartKeepsTheDuration) {
  // An end the user did not choose moves with the start: 09:00 to 10:15 lasts 75 minutes, so a
  // start at 07:45 ends at 09:00. A chosen end stays while it is after the new start. The reported
  // end supplies a date only, so 7 January at 00:00 still gives an end at 10:00.
  struct Case {
    const char* what;
    LocalDateTime start, end;
    bool end_chosen;
    LocalDateTime picked;
    std::optional<LocalDateTime> reported_end;
    LocalDateTime want_end;
  };
  const Case cases[] = {
      {"later the same morning", {2026, 1, 5, 9, 0}, {2026, 1, 5, 10, 0}, false, {2026, 1, 5, 10, 30}, {},
       {2026, 1, 5, 11, 30}},
      {"earlier", {2026, 1, 5, 9, 0}, {2026, 1, 5, 10, 15}, false, {2026, 1, 5, 7, 45}, {}, {2026, 1, 5, 9, 0}},
      {"across midnight and a month end", {2026, 1, 31, 9, 0}, {2026, 1, 31, 11, 0}, false, {2026, 1, 31, 23, 0}, {},
       {2026, 2, 1, 1, 0}},
      {"a chosen end past the new start stays", {2026, 1, 5, 9, 0}, {2026, 1, 7, 10, 0}, true, {2026, 1, 6, 9, 0},
       LocalDateTime{2026, 1, 7, 0, 0}, {2026, 1, 7, 10, 0}},
      {"a chosen end the start passed keeps the length", {2026, 1, 5, 9, 0}, {2026, 1, 5, 10, 0}, true,
       {2026, 1, 5, 10, 30}, LocalDateTime{2026, 1, 5, 0, 0}, {2026, 1, 5, 11, 30}},
      {"zero length stays zero", {2026, 1, 5, 9, 0}, {2026, 1, 5, 9, 0}, false, {2026, 1, 5, 14, 0}, {},
       {2026, 1, 5, 14, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EventDraft d = fallback_event_draft();
    d.start = c.start;
    d.end = c.end;
    d.end_date_chosen = c.end_chosen;
    apply_picked_event_time(d, c.picked, c.reported_end, TimeRole::Start, false);
    EXPECT_EQ(d.start, c.picked);
    EXPECT_EQ(d.end, c.want_end);
  }
}

TEST(PickedTime, PickersOpenOnTheFieldWithFixedTimes) {
  EventDraft d = timed_draft();
  // The draft's end time of 10:00 gives way to 23:59, while its date is kept.
  EXPECT_EQ(picker_initial(d, TimeRole::End, true), (LocalDateTime{2026, 3, 6, 23, 59}));
  EXPECT_EQ(picker_initial(d, TimeRole::Start, false), d.start);
  // The draft has a valid end, but the link leaves it out until it is marked as chosen.
  EXPECT_EQ(picker_link(d).end, std::nullopt);
  d.end_date_chosen = true;
  EXPECT_EQ(picker_link(d).end, (LocalDateTime{2026, 3, 6, 0, 0}));
  // An end on 1 March precedes the start on 5 March, so it is left out although it is marked as
  // chosen.
  d.end = {2026, 3, 1, 0, 0};
  EXPECT_EQ(picker_link(d).end, std::nullopt);
}

}  // namespace
}  // namespace qim_app_shared::pages::event_editor
