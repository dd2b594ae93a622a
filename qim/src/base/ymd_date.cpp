/*
 * Reads and writes dates as fixed-width text, with std::chrono deciding whether a day exists.
 */
#include "base/ymd_date.h"

#include <cstdio>

namespace qim {

std::optional<std::chrono::year_month_day> parse_ymd(std::string_view text) {
  // The exact length also keeps the index reads in `digits` in range.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto digits = [&](std::size_t at, std::size_t n) -> std::optional<int> {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      v = v * 10 + (text[i] - '0');
    }
    return v;
  };
  auto y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
  if (!y || !m || !d) return std::nullopt;
  std::chrono::year_month_day date{std::chrono::year{*y}, std::chrono::month{static_cast<unsigned>(*m)},
                                   std::chrono::day{static_cast<unsigned>(*d)}};
  // Refuses dates the calendar lacks, such as 2023-02-29, month 13 or day 00.
  if (!date.ok()) return std::nullopt;
  return date;
}

std::string format_ymd(const std::chrono::year_month_day& date) {
  const int y = static_cast<int>(date.year());
  const unsigned m = static_cast<unsigned>(date.month());
  const unsigned d = static_cast<unsigned>(date.day());
  char buf[32];
  if (y >= 0) {
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", y, m, d);
  } else {
    // The sign is written apart because "%04d" counts it in the width: year -5 prints as "-0005",
    // not "-005". parse_ymd does not read this longer form back.
    std::snprintf(buf, sizeof buf, "-%04d-%02u-%02u", -y, m, d);
  }
  return buf;
}

}  // namespace qim
