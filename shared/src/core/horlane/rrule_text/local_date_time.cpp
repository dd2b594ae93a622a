/*
 * Checks wall-clock values and converts them to and from form-field text; reading ends in the same
 * validity check, while formatting checks nothing.
 */
#include "core/horlane/rrule_text/local_date_time.h"

#include <cstdio>

#include <date/date.h>

namespace qim_app_shared::core::horlane::rrule_text {

bool is_valid_date(const LocalDateTime& t) {
  // These bounds come before the date library's own check because it stores months and days in one
  // byte: a month of 257 would wrap to 1 and pass.
  if (t.year < -32767 || t.year > 32767 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31)
    return false;
  return date::year_month_day(date::year(t.year), date::month(static_cast<unsigned>(t.month)),
                              date::day(static_cast<unsigned>(t.day)))
      .ok();
}

bool is_valid(const LocalDateTime& t) {
  return is_valid_date(t) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59;
}

std::string format_field_text(const LocalDateTime& t) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  return buffer;
}

namespace {

std::optional<int> digits(const std::string& s, std::size_t at, std::size_t count) {
  if (at + count > s.size()) return std::nullopt;
  int v = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

}  // namespace

std::optional<LocalDateTime> read_field_text(const std::string& text) {
  // Only these two lengths go on, which keeps each fixed index below in range; "2024-1-5" has 8
  // characters and is refused.
  if (text.size() != 10 && text.size() != 16) return std::nullopt;
  if (text[4] != '-' || text[7] != '-') return std::nullopt;
  auto y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
  if (!y || !m || !d) return std::nullopt;
  LocalDateTime t{*y, *m, *d, 0, 0};
  if (text.size() == 16) {
    if (text[10] != ' ' || text[13] != ':') return std::nullopt;
    auto h = digits(text, 11, 2), mi = digits(text, 14, 2);
    if (!h || !mi) return std::nullopt;
    t.hour = *h;
    t.minute = *mi;
  }
  // Digits alone do not make a date: "2023-02-29" gets this far and is refused here.
  if (!is_valid(t)) return std::nullopt;
  return t;
}

}  // namespace qim_app_shared::core::horlane::rrule_text
