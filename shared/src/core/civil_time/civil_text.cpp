/*
 * Reads wall-clock texts strictly into local seconds, writes such times back as text, and adds
 * seconds to them with overflow kept out. Parsing moves a cursor over the text from left to right,
 * and the first fault met ends it with a fixed message. The range of the year and the fit of the
 * day to its month are judged only after the whole text is consumed. No time zone takes part, so a
 * result still has to be mapped through a zone to become an instant.
 */
#include "core/civil_time/civil_text.h"

#include <cstdio>
#include <limits>
#include <optional>

namespace qim_app_shared::core::civil_time {
namespace {

using namespace std::chrono;

// These texts reach the caller unchanged and the tests compare them literally, so rewording one
// changes visible behaviour.
constexpr const char* kOutOfRange = "input is out of range";
constexpr const char* kInvalid = "input contains invalid characters";
constexpr const char* kTooShort = "premature end of input";
constexpr const char* kTooLong = "trailing input";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The defaults of month and day 1 and a zero clock are what make a date-only pattern come out as
// midnight.
struct Fields {
  std::int64_t year = 0;
  std::int64_t month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Holds a view, so the text must outlive the scanner. The cursor only moves forward, and a failed
// number may already have consumed a sign or digits, so a caller cannot retry from the same place.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : m_text(text) {}

  // One to `width` digits; with `signed_year`, a leading sign lifts the width.
  qim::Result<std::int64_t> number(std::size_t width, bool signed_year) {
    bool negative = false;
    std::size_t max = width;
    if (signed_year && m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-')) {
      negative = m_text[m_pos++] == '-';
      // After a sign the year takes digits until something else appears. In a compact pattern
      // "+20240331" is therefore the year 20240331, and the month then fails with the premature
      // end message.
      max = std::numeric_limits<std::size_t>::max();
    }
    if (m_pos >= m_text.size()) return qim::fail(kTooShort);
    if (!is_digit(m_text[m_pos])) return qim::fail(kInvalid);
    std::int64_t value = 0;
    std::size_t taken = 0;
    while (m_pos < m_text.size() && taken < max && is_digit(m_text[m_pos])) {
      // Leaves room for whatever digit comes next, so neither the multiplication nor the addition
      // can overflow, and the negation below cannot either.
      if (value > (std::numeric_limits<std::int64_t>::max() - 9) / 10) return qim::fail(kOutOfRange);
      value = value * 10 + (m_text[m_pos++] - '0');
      ++taken;
    }
    return negative ? -value : value;
  }

  qim::Result<void> literal(char c) {
    if (m_pos >= m_text.size()) return qim::fail(kTooShort);
    if (m_text[m_pos] != c) return qim::fail(kInvalid);
    ++m_pos;
    return {};
  }

  bool done() const { return m_pos == m_text.size(); }

 private:
  std::string_view m_text;
  std::size_t m_pos = 0;
};

// Reads one field and checks its own range as soon as it is read, as the
// strftime reader does, so a later syntax fault does not hide it.
qim::Result<void> field(Scanner& in, std::int64_t& out, std::size_t width, std::int64_t lo, std::int64_t hi) {
  // The width is what splits compact texts: in "0331" the month stops after "03" and leaves "31"
  // for the day. A sign is not accepted here and counts as an invalid character.
  auto v = in.number(width, false);
  if (!v) return tl::unexpected(v.error());
  if (*v < lo || *v > hi) return qim::fail(kOutOfRange);
  out = *v;
  return {};
}

}  // namespace

qim::Result<date::local_seconds> parse_civil(std::string_view text, CivilPattern pattern) {
  Scanner in(text);
  Fields f;
  // The patterns differ only in whether separators stand between the fields and whether a clock
  // part follows the day. The "T" is required in both timed patterns, even the compact one.
  const bool dashed = pattern == CivilPattern::Date || pattern == CivilPattern::DateTime;
  const bool timed = pattern == CivilPattern::DateTime || pattern == CivilPattern::CompactDateTime;
  auto year = in.number(4, true);
  if (!year) return tl::unexpected(year.error());
  f.year = *year;
  qim::Result<void> r;
  if (dashed && !(r = in.literal('-'))) return tl::unexpected(r.error());
  if (!(r = field(in, f.month, 2, 1, 12))) return tl::unexpected(r.error());
  if (dashed && !(r = in.literal('-'))) return tl::unexpected(r.error());
  if (!(r = field(in, f.day, 2, 1, 31))) return tl::unexpected(r.error());
  if (timed) {
    if (!(r = in.literal('T'))) return tl::unexpected(r.error());
    if (!(r = field(in, f.hour, 2, 0, 23))) return tl::unexpected(r.error());
    if (dashed && !(r = in.literal(':'))) return tl::unexpected(r.error());
    if (!(r = field(in, f.minute, 2, 0, 59))) return tl::unexpected(r.error());
    if (dashed && !(r = in.literal(':'))) return tl::unexpected(r.error());
    // A leap second has no wall-clock slot of its own here.
    if (!(r = field(in, f.second, 2, 0, 59))) return tl::unexpected(r.error());
  }
  if (!in.done()) return qim::fail(kTooLong);
  // Must come before the narrowing casts below, which could turn a huge year into a plausible one.
  // As the end of the text is checked first, "+40000-01-01x" reports trailing input, not a range
  // error.
  if (f.year < -32767 || f.year > 32767) return qim::fail(kOutOfRange);
  const date::year_month_day ymd{date::year{static_cast<int>(f.year)}, date::month{static_cast<unsigned>(f.month)},
                                 date::day{static_cast<unsigned>(f.day)}};
  // Catches days that pass the 1 to 31 check but do not exist in their month, such as 2024-02-30
  // or 2023-02-29.
  if (!ymd.ok()) return qim::fail(kOutOfRange);
  return date::local_days{ymd} + hours{f.hour} + minutes{f.minute} + seconds{f.second};
}

std::string civil_date_text(date::local_seconds time) {
  // Floor, not truncation, puts times before 1970 on their own day: one second before the epoch is
  // 1969-12-31.
  const date::year_month_day ymd{floor<date::days>(time)};
  const int y = static_cast<int>(ymd.year());
  char buffer[40];
  if (y >= 0 && y <= 9999) {
    // Written digit by digit: a calendar file's reading names a date for
    // each of up to 100,000 events.
    const unsigned m = static_cast<unsigned>(ymd.month()), d = static_cast<unsigned>(ymd.day());
    const char out[] = {static_cast<char>('0' + y / 1000),     static_cast<char>('0' + y / 100 % 10),
                        static_cast<char>('0' + y / 10 % 10),  static_cast<char>('0' + y % 10),
                        '-',
                        static_cast<char>('0' + m / 10),       static_cast<char>('0' + m % 10),
                        '-',
                        static_cast<char>('0' + d / 10),       static_cast<char>('0' + d % 10)};
    return std::string(out, sizeof out);
  } else {
    // The sign lets the parser read the text back, since an unsigned year stops after four digits.
    // Year 12024 becomes "+12024" and year -5 becomes "-0005".
    std::snprintf(buffer, sizeof buffer, "%c%04d-%02u-%02u", y < 0 ? '-' : '+', y < 0 ? -y : y,
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  }
  return buffer;
}

std::string civil_date_time_text(date::local_seconds time) {
  const auto day = floor<date::days>(time);
  // With the day floored, the remainder lies between 0 and 86399 seconds even before 1970, so the
  // clock fields are never negative and fit two digits.
  const date::hh_mm_ss<seconds> clock{time - day};
  const int h = static_cast<int>(clock.hours().count()), m = static_cast<int>(clock.minutes().count()),
            s = static_cast<int>(clock.seconds().count());
  const char buffer[] = {'T',
                         static_cast<char>('0' + h / 10), static_cast<char>('0' + h % 10), ':',
                         static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10), ':',
                         static_cast<char>('0' + s / 10), static_cast<char>('0' + s % 10)};
  return civil_date_text(time).append(buffer, sizeof buffer);
}

qim::Result<date::local_seconds> add_civil_seconds(date::local_seconds time, std::int64_t secs) {
  // Years -32767..32767 span fewer than 2^40 seconds, so the bounds below
  // keep every step inside 64 bits.
  constexpr std::int64_t kMin = -32767LL * 366 * 86400;
  constexpr std::int64_t kMax = 32768LL * 366 * 86400;
  const std::int64_t base = time.time_since_epoch().count();
  // The limits are shifted by the base instead of adding first, so a huge offset is refused before
  // the sum could overflow.
  if (secs < kMin - base || secs > kMax - base) return qim::fail("Date arithmetic left the supported years");
  const date::local_seconds result{seconds{base + secs}};
  const date::year_month_day ymd{floor<date::days>(result)};
  if (!ymd.ok() || ymd.year() < date::year{-32767} || ymd.year() > date::year{32767}) {
    return qim::fail("Date arithmetic left the supported years");
  }
  return result;
}

}  // namespace qim_app_shared::core::civil_time
