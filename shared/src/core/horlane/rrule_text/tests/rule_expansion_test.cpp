// Written rules checked against an independent recurrence expander: what the
// service will make of them is what the editor meant.
#include <libical/ical.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/horlane/rrule_text/rule_text.h"

namespace qim_app_shared::core::horlane::rrule_text {
namespace {

// Occurrences (as UTC "YYYYMMDDTHHMMSSZ") of `rule` from a local start in `zone`.
std::vector<std::string> expand(const std::string& rule, const char* start, const char* zone,
                                std::size_t limit = 20) {
  icalrecurrencetype recurrence = icalrecurrencetype_from_string(rule.c_str());
  EXPECT_NE(recurrence.freq, ICAL_NO_RECURRENCE) << rule;
  icaltimezone* tz = icaltimezone_get_builtin_timezone(zone);
  EXPECT_NE(tz, nullptr) << zone;
  icaltimetype dtstart = icaltime_from_string(start);
  dtstart = icaltime_set_timezone(&dtstart, tz);
  icalrecur_iterator* it = icalrecur_iterator_new(recurrence, dtstart);
  std::vector<std::string> out;
  for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && out.size() < limit;
       t = icalrecur_iterator_next(it)) {
    icaltimetype utc = icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone());
    out.emplace_back(icaltime_as_ical_string(utc));
  }
  icalrecur_iterator_free(it);
  return out;
}

TEST(RepeatRuleExpansion, WrittenRulesExpandAsMeant) {
  // Daily at 09:00 in Berlin until 31 March 09:00 local: the wall time stays
  // 09:00 across the spring change (08:00Z, then 07:00Z) and the end is
  // inclusive.
  const auto berlin_until = until_local_to_utc_ms({2026, 3, 31, 9, 0}, "Europe/Berlin");
  ASSERT_TRUE(berlin_until.has_value());
  const struct {
    std::string rule;
    const char* start;
    const char* zone;
    std::vector<std::string> expected;
  } cases[] = {
      {write_repeat_rule(kDaily, 1, *berlin_until), "20260327T090000", "Europe/Berlin",
       {"20260327T080000Z", "20260328T080000Z", "20260329T070000Z", "20260330T070000Z",
        "20260331T070000Z"}},
      {write_repeat_rule(kWeekly, 2, *until_local_to_utc_ms({2026, 2, 12, 10, 0}, "UTC")),
       "20260101T100000", "UTC",
       {"20260101T100000Z", "20260115T100000Z", "20260129T100000Z", "20260212T100000Z"}},
      {write_repeat_rule(kMinutely, 5, *until_local_to_utc_ms({2026, 1, 1, 11, 0}, "UTC")),
       "20260101T100000", "UTC",
       {"20260101T100000Z", "20260101T103000Z", "20260101T110000Z"}},
      {write_repeat_rule(kMonthly, 1, *until_local_to_utc_ms({2026, 4, 30, 23, 59}, "UTC")),
       "20260131T120000", "UTC", {"20260131T120000Z", "20260331T120000Z"}},
  };
  for (const auto& c : cases) EXPECT_EQ(expand(c.rule, c.start, c.zone), c.expected) << c.rule;
}

}  // namespace
}  // namespace qim_app_shared::core::horlane::rrule_text
