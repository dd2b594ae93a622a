// The times a repeating event's requests carry when its recurrence frame is
// not the working zone: the form's start and end are the frame's wall clock
// (the Time page says so beside the chooser), and the instants and the frame
// texts both come from that one reading, also on the nights the clocks
// change. The working zone is Europe/Berlin, the frame Europe/London; the
// two zones change their clocks at the same instant, an hour apart.

#include <gtest/gtest.h>

#include <date/tz.h>

#include <chrono>
#include <sstream>
#include <string>

#include "core/horlane/rrule_text/frequency.h"
#include "pages/event_editor/event_dialog/save_preparation.h"
#include "pages/event_editor/event_form/repeat_rule.h"
#include "pages/event_editor/event_save/request_times.h"

namespace qim_app_shared::pages::event_editor {
namespace {

namespace rr = core::horlane::rrule_text;
namespace zi = core::horlane::zone_ids;

constexpr const char* kFrame = "Europe/London";

// The instant of a London wall-clock text, the earlier where it happens twice.
std::int64_t london_ms(const std::string& text) {
  std::istringstream in(text);
  date::local_seconds local;
  in >> date::parse("%Y-%m-%dT%H:%M:%S", local);
  EXPECT_FALSE(in.fail()) << text;
  const auto at = date::make_zoned(date::locate_zone(kFrame), local, date::choose::earliest).get_sys_time();
  return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

std::int64_t utc_ms(int y, unsigned m, unsigned d, int h, int mi) {
  const auto at = date::sys_days{date::year{y} / m / d} + std::chrono::hours{h} + std::chrono::minutes{mi};
  return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

// A daily event made from the month in Berlin with London as its frame, as
// the Time page leaves the form: the frequency first (which sets the frame
// to the working zone), then the frame chosen.
EventDraft new_daily(LocalDateTime start, LocalDateTime end) {
  EventDraft d = fallback_event_draft();
  d.calendar_id = "cal-1";
  d.title = "Night London";
  d.event_zone = *zi::zone_id("Europe/Berlin");
  d.frame_zone = *zi::zone_id(kFrame);
  d.frequency = rr::kDaily;
  d.repeat_interval = 1;
  d.repeat_edited = true;
  d.start = start;
  d.end = end;
  return d;
}

// The same series opened on one night's occurrence for "This and
// Following": the form holds the occurrence's London times.
EventDraft following(LocalDateTime start, LocalDateTime end) {
  EventDraft d = new_daily(start, end);
  d.event_id = "series-1";
  d.recurring_series = true;
  d.repeat_edited = false;
  d.preserved_repeat_rule = "FREQ=DAILY;INTERVAL=1";
  d.original_frame_zone = d.frame_zone;
  OccurrenceContext o;
  o.series_id = "series-1";
  o.series_revision = "3";
  o.occurrence_start = "2027-03-26T01:30:00";
  o.recurrence.zone_name = kFrame;
  o.edit_scope = EditScope::Following;
  d.occurrence = o;
  return d;
}

TEST(FrameTimes, ANewSeriesCarriesInstantsAndFrameTextsOfOneReading) {
  const struct {
    const char* name;
    LocalDateTime start, end;
    const char* local_start;
    const char* local_end;
    std::int64_t start_ms;
  } cases[] = {
      {"the Friday before the spring change", {2027, 3, 26, 1, 30}, {2027, 3, 26, 2, 30}, "2027-03-26T01:30:00",
       "2027-03-26T02:30:00", utc_ms(2027, 3, 26, 1, 30)},
      // 02:30 does not exist in Berlin that night, but does in London.
      {"the spring change's night", {2027, 3, 28, 2, 30}, {2027, 3, 28, 3, 30}, "2027-03-28T02:30:00",
       "2027-03-28T03:30:00", utc_ms(2027, 3, 28, 1, 30)},
      // 01:30 happens twice in London; the first, in summer time, is taken.
      {"the autumn change's night", {2027, 10, 31, 1, 30}, {2027, 10, 31, 2, 30}, "2027-10-31T01:30:00",
       "2027-10-31T02:30:00", utc_ms(2027, 10, 31, 0, 30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EventDraft d = new_daily(c.start, c.end);
    auto create = build_create_event_request(d, build_repeat_rule(d));
    ASSERT_TRUE(create) << create.error().message;
    EXPECT_EQ(create->kind, "recurrence_master");
    EXPECT_EQ(create->zone_name, kFrame);
    EXPECT_EQ(create->local_start, c.local_start);
    EXPECT_EQ(create->local_end, c.local_end);
    EXPECT_EQ(create->start_ms, c.start_ms);
    // The instants are the frame texts' own.
    EXPECT_EQ(create->start_ms, london_ms(create->local_start));
    EXPECT_EQ(create->end_ms, london_ms(create->local_end));
  }
}

TEST(FrameTimes, ThisAndFollowingOnTheSpringChangeNightSplitsAtTheFormsLondonHour) {
  const EventDraft d = following({2027, 3, 28, 2, 30}, {2027, 3, 28, 3, 30});
  auto span = resolve_event_span(d);
  ASSERT_TRUE(span) << span.error().message;
  auto split = build_split_series_request(d, build_repeat_rule(d));
  ASSERT_TRUE(split) << split.error().message;
  ASSERT_TRUE(split->has_value()) << "no split was built";
  EXPECT_EQ((*split)->start, "2027-03-28T02:30:00");
  EXPECT_EQ((*split)->end, "2027-03-28T03:30:00");
  EXPECT_EQ((*split)->zone_name, kFrame);
  EXPECT_EQ(span->first, london_ms((*split)->start));
  EXPECT_EQ(span->second, london_ms((*split)->end));
}

// The whole series changed from its first night keeps the London texts and
// reads the form's instants in London too.
TEST(FrameTimes, AWholeSeriesPatchReadsTheFormInItsFrame) {
  EventDraft d = following({2027, 3, 28, 2, 30}, {2027, 3, 28, 3, 30});
  d.occurrence->edit_scope = EditScope::All;
  auto patch = build_patch_event_request(d, build_repeat_rule(d));
  ASSERT_TRUE(patch) << patch.error().message;
  EXPECT_EQ(patch->local_start, "2027-03-28T02:30:00");
  EXPECT_EQ(patch->local_end, "2027-03-28T03:30:00");
}

}  // namespace
}  // namespace qim_app_shared::pages::event_editor
