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
  const date::sys_days today{date::days(demo_today())};
  const date::sys_days monday = today - (date::weekday{today} - date::Monday);
  const date::year_month_day centre{monday + date::days(2 * 7 + 3)};
  const date::year_month named = date::year_month{centre.year(), centre.month()} + date::months(ahead);
  return date::format("%B %Y", date::sys_days{named / 1});
}

}  // namespace tavik::testing
