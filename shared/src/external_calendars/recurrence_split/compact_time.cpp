/*
 * Converts between the fixed-width texts of recurrence lines and calendar types. Both readers go
 * through one date step and one digit reader, which work from left to right, so the first bad
 * position decides the error. Ranges are looked at only once the characters concerned have been
 * read. The writers cannot fail and do no range check of their own.
 */
#include "external_calendars/recurrence_split/compact_time.h"

#include <cstdio>

namespace qim_app_shared::external_calendars::recurrence_split {
namespace {

// Reads `width` digits at `pos`; the error names what stopped it.
qim::Result<int> digits(std::string_view text, std::size_t pos, std::size_t width) {
  int v = 0;
  for (std::size_t i = pos; i < pos + width; ++i) {
    // The length is tested for each digit, so "2024011" ends prematurely while "2024x" reports an
    // invalid character.
    if (i >= text.size()) return qim::fail("premature end of input");
    if (text[i] < '0' || text[i] > '9') return qim::fail("input contains invalid characters");
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

qim::Result<date::local_days> date_part(std::string_view text) {
  const auto y = digits(text, 0, 4);
  if (!y) return tl::unexpected(y.error());
  const auto m = digits(text, 4, 2);
  if (!m) return tl::unexpected(m.error());
  const auto d = digits(text, 6, 2);
  if (!d) return tl::unexpected(d.error());
  const date::year_month_day ymd{date::year(*y), date::month(unsigned(*m)), date::day(unsigned(*d))};
  // Digits alone do not make a date: 20230229 gets this far and is refused here, before it is
  // turned into a day count.
  if (!ymd.ok()) return qim::fail("input is out of range");
  return date::local_days(ymd);
}

}  // namespace

qim::Result<date::local_days> read_compact_date(std::string_view text) {
  auto day = date_part(text);
  // A fault in the date itself is reported before extra text; "20240115T090000" has a good date
  // and so fails as trailing input.
  if (day && text.size() > 8) return qim::fail("trailing input");
  return day;
}

qim::Result<date::local_seconds> read_compact_date_time(std::string_view text) {
  const auto day = date_part(text);
  if (!day) return tl::unexpected(day.error());
  if (text.size() <= 8) return qim::fail("premature end of input");
  if (text[8] != 'T') return qim::fail("input contains invalid characters");
  const auto h = digits(text, 9, 2);
  if (!h) return tl::unexpected(h.error());
  const auto mi = digits(text, 11, 2);
  if (!mi) return tl::unexpected(mi.error());
  const auto s = digits(text, 13, 2);
  if (!s) return tl::unexpected(s.error());
  if (text.size() > 15) return qim::fail("trailing input");
  // Checked after the length, so "20240115T250000Z" reports trailing input, not a bad hour. A leap
  // second written as 60 is refused.
  if (*h > 23 || *mi > 59 || *s > 59) return qim::fail("input is out of range");
  return date::local_seconds{*day} + std::chrono::hours(*h) + std::chrono::minutes(*mi) +
         std::chrono::seconds(*s);
}

std::string compact_date(date::local_days day) {
  const date::year_month_day ymd(day);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02u%02u", static_cast<int>(ymd.year()), unsigned(ymd.month()),
                unsigned(ymd.day()));
  return buf;
}

std::string compact_utc(date::sys_seconds instant) {
  // Flooring keeps the time of day non-negative before 1970: one second before the epoch gives
  // 19691231T235959Z.
  const auto day = date::floor<date::days>(instant);
  const date::hh_mm_ss time(instant - day);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%sT%02d%02d%02dZ", compact_date(date::local_days(day.time_since_epoch())).c_str(),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return buf;
}

std::string hyphenated_date(date::sys_days day) {
  const date::year_month_day ymd(day);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), unsigned(ymd.month()),
                unsigned(ymd.day()));
  return buf;
}

}  // namespace qim_app_shared::external_calendars::recurrence_split
