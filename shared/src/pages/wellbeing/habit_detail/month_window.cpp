/*
 * Works out month windows by calendar arithmetic on parsed dates and writes the results back as
 * text. month_window builds the half-open range, month_to_date_window reuses it with one date as
 * both anchor and today, and step_month yields a first day that can serve as the next anchor.
 */
#include "pages/wellbeing/habit_detail/month_window.h"

#include <chrono>

#include "base/ymd_date.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

using namespace std::chrono;

// Keeps the year within four digits, since the dates are exchanged as %Y-%m-%d text.
bool writable(const year_month_day& d) { return d.ok() && d.year() >= year{1} && d.year() <= year{9999}; }

}  // namespace

std::optional<DateWindow> month_window(const std::string& anchor, const std::string& today) {
  const auto a = qim::parse_ymd(anchor);
  const auto t = qim::parse_ymd(today);
  if (!a || !t) return std::nullopt;
  const year_month_day start{a->year() / a->month() / 1};
  const year_month_day next_month{start.year() / start.month() / 1 + months{1}};
  const year_month_day tomorrow{sys_days{*t} + days{1}};
  if (!writable(next_month) || !writable(tomorrow)) return std::nullopt;
  // With today 2026-03-05, an anchor in February gives [02-01, 03-01) and one in March gives
  // [03-01, 03-06).
  const year_month_day end = sys_days{next_month} < sys_days{tomorrow} ? next_month : tomorrow;
  // Strictly less, because on 2026-03-31 tomorrow is 04-01 and an April anchor would otherwise
  // yield an empty window.
  if (!(sys_days{start} < sys_days{end})) return std::nullopt;
  return DateWindow{qim::format_ymd(start), qim::format_ymd(end)};
}

std::optional<DateWindow> month_to_date_window(const std::string& date) { return month_window(date, date); }

std::optional<std::string> step_month(const std::string& window_from, const std::string& start_date,
                                      const std::string& today, bool forward) {
  const auto from = qim::parse_ymd(window_from);
  const auto start = qim::parse_ymd(start_date);
  const auto t = qim::parse_ymd(today);
  if (!from || !start || !t) return std::nullopt;
  // Month arithmetic carries the year: one step back from 2026-01 gives 2025-12.
  const year_month_day candidate{from->year() / from->month() / 1 + months{forward ? 1 : -1}};
  if (!writable(candidate)) return std::nullopt;
  // Both bounds are first days, so a habit started on the 20th can still be stepped back to its
  // own month.
  const sys_days lowest{start->year() / start->month() / 1};
  const sys_days highest{t->year() / t->month() / 1};
  if (sys_days{candidate} < lowest || sys_days{candidate} > highest) return std::nullopt;
  return qim::format_ymd(candidate);
}

}  // namespace qim_app_shared::pages::wellbeing
