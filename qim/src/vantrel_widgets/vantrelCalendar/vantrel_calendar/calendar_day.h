#pragma once
// Days as the calendar views count them: exact proleptic Gregorian days, with
// "no date" as an empty optional.

#include <chrono>
#include <cstdint>
#include <optional>

namespace qim::vantrel_widgets::vantrel_calendar {

using Day = std::chrono::sys_days;
using MaybeDay = std::optional<Day>;

/// Weekday counted from Monday (0) to Sunday (6).
inline unsigned weekday_from_monday(Day d) {
  return (std::chrono::weekday{d}.c_encoding() + 6) % 7;
}

/// The first day of the week holding `d`, weeks starting on `first_weekday` (0 = Monday).
inline Day week_start(Day d, unsigned first_weekday) {
  const unsigned back = (weekday_from_monday(d) + 7 - first_weekday % 7) % 7;
  return d - std::chrono::days{back};
}

inline Day first_of_month(Day d) {
  const std::chrono::year_month_day ymd{d};
  return Day{ymd.year() / ymd.month() / std::chrono::day{1}};
}

/// Floor of the whole weeks from `anchor` to `d`.
inline std::int64_t week_index(Day anchor, Day d) {
  const std::int64_t diff = (d - anchor).count();
  return diff >= 0 ? diff / 7 : -((-diff + 6) / 7);
}

/// Non-negative remainder of the days from `anchor` to `d` by 7.
inline int week_column(Day anchor, Day d) {
  const std::int64_t r = (d - anchor).count() % 7;
  return static_cast<int>(r < 0 ? r + 7 : r);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
