/*
 * Checks the times a new event gets for a chosen day and zone, once on an ordinary day and once on
 * a day the zone never had. It also checks that the event starts without an id and with an empty
 * JSON object.
 */
#include <gtest/gtest.h>

#include "shell/dialogs/external_event_editor/new_event_times.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {
namespace {

namespace ec = external_calendars;
using namespace std::chrono;

ec::Date ymd(int y, unsigned m, unsigned d) { return ec::Date{year(y), month(m), day(d)}; }

TEST(NewExternalEvent, StartsAtNineAndEndsAtTenOrAfterAGapThatSwallowsThem) {
  struct Case {
    const char* zone;
    ec::Date date;
    ec::UtcTime start, end;
  };
  // Berlin is at UTC+1 in early March, so 09:00 is 08:00 UTC. Apia moved to UTC+14 across the
  // skipped day, so 31 December begins there at 10:00 UTC on the 30th.
  const Case cases[] = {
      {"Europe/Berlin", ymd(2025, 3, 4), sys_days{ymd(2025, 3, 4)} + 8h, sys_days{ymd(2025, 3, 4)} + 9h},
      // The clocks skipped this whole day: the event begins when the next
      // day does, and still lasts an hour.
      {"Pacific/Apia", ymd(2011, 12, 30), sys_days{ymd(2011, 12, 30)} + 10h, sys_days{ymd(2011, 12, 30)} + 11h},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    const auto event = new_external_event("external:cal", EditorDay{c.date, c.zone});
    const auto& times = std::get<ec::TimedTimes>(event.time);
    EXPECT_EQ(times.start_utc, c.start);
    EXPECT_EQ(times.end_utc, c.end);
    EXPECT_EQ(times.source_time_zone, c.zone);
    EXPECT_TRUE(event.id.empty());
    EXPECT_EQ(event.source_json, "{}");
  }
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::external_event_editor
