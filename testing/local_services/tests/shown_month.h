#pragma once
// The month the month page names, as window runs expect it.

#include <string>

#include <date/date.h>

#include "testing/local_services/demo_seed.h"

namespace tavik::testing {

/// "December 2026": the month the month page names as it opens, then the
/// one `ahead` months on. The page opens with today's week (today in the
/// demo account's zone, weeks from Monday) on the second of its six rows,
/// and names the month of the Thursday on the row just below its middle,
/// two weeks on: in a month's last week or two, the month after today's.
inline std::string opening_month_title(int ahead = 0) {
  static const char* const kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
  const date::sys_days today{date::days(demo_today())};
  const date::sys_days monday = today - (date::weekday{today} - date::Monday);
  const date::year_month_day centre{monday + date::days(2 * 7 + 3)};
  const int months = int(centre.year()) * 12 + int(unsigned(centre.month())) - 1 + ahead;
  return std::string(kNames[months % 12]) + " " + std::to_string(months / 12);
}

}  // namespace tavik::testing
