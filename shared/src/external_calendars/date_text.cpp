/*
 * Converts dates and UTC instants to and from text, and keeps instants inside the range a 64-bit
 * nanosecond count can hold. RFC 3339 text is first read into whole seconds plus a nanosecond
 * part, which is wide enough for four-digit years, and then narrowed by utc_time_of, which refuses
 * what does not fit. The clamping functions instead move such values to a boundary day. Parsers
 * walk the text with one position and must end exactly at its end. No state is kept between calls.
 */
#include "external_calendars/date_text.h"

#include <cstdio>
#include <limits>
#include <optional>

namespace qim_app_shared::external_calendars {
namespace {

using namespace std::chrono;

// Whole days inside UtcTime's nanosecond range (which ends part-way through
// 1677-09-21 and 2262-04-11), so that flooring a clamped instant to its day
// stays in range too.
constexpr sys_days kFirstUtcDay = sys_days(year{1678} / January / 1);
constexpr sys_days kLastUtcDay = sys_days(year{2261} / December / 31);

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly `count` digits at `pos`; nothing when the text is cut short
// (`short_input` set) or holds another byte there.
std::optional<int> fixed_digits(std::string_view text, std::size_t& pos, int count, bool& short_input) {
  int value = 0;
  for (int i = 0; i < count; ++i) {
    if (pos >= text.size()) {
      short_input = true;
      return std::nullopt;
    }
    // Leaves `short_input` alone, which is how the caller tells a wrong character from a text that
    // ended early.
    if (!is_digit(text[pos])) return std::nullopt;
    value = value * 10 + (text[pos++] - '0');
  }
  return value;
}

}  // namespace

qim::Result<Date> parse_date_text(std::string_view text) {
  std::size_t pos = 0;
  bool negative = false;
  // A sign is optional, and a plus is skipped without effect.
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  auto number = [&](int max_digits) -> std::optional<long> {
    const std::size_t start = pos;
    long value = 0;
    // The digit cap also bounds the value. A seventh year digit stays unread and then fails the
    // hyphen test. Fewer digits are accepted, so "2024-3-5" reads as 2024-03-05.
    while (pos < text.size() && is_digit(text[pos]) && pos - start < static_cast<std::size_t>(max_digits)) {
      value = value * 10 + (text[pos++] - '0');
    }
    if (pos == start) return std::nullopt;
    return value;
  };
  const auto y = number(6);
  if (!y || pos >= text.size() || text[pos++] != '-') return qim::fail("invalid date: " + std::string(text));
  const auto m = number(2);
  if (!m || pos >= text.size() || text[pos++] != '-') return qim::fail("invalid date: " + std::string(text));
  const auto d = number(2);
  if (!d || pos != text.size()) return qim::fail("invalid date: " + std::string(text));
  const long year_value = negative ? -*y : *y;
  // Checked while still a long, because std::chrono::year holds just -32767 to 32767 and a larger
  // number would be changed by the conversion. "40000-01-01" stops here.
  if (year_value < static_cast<int>(year::min()) || year_value > static_cast<int>(year::max())) {
    return qim::fail("date out of range: " + std::string(text));
  }
  const Date date{year{static_cast<int>(year_value)}, month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
  // Rejects days the calendar lacks, such as 2023-02-29, as well as month 0 or 13.
  if (!date.ok()) return qim::fail("invalid date: " + std::string(text));
  return date;
}

std::string date_text(const Date& date) {
  const int y = static_cast<int>(date.year());
  char buffer[32];
  if (y >= 0 && y <= 9999) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", y, static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()));
  } else {
    // The sign is written apart from the absolute year so that the padding counts digits alone:
    // -44 gives "-0044", and 12345 gives "+12345".
    std::snprintf(buffer, sizeof buffer, "%c%04d-%02u-%02u", y < 0 ? '-' : '+', y < 0 ? -y : y,
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  }
  return buffer;
}

qim::Result<WideUtcTime> parse_rfc3339_wide(std::string_view text) {
  // 19 is the length of "YYYY-MM-DDTHH:MM:SS". Anything shorter is reported as cut short, even
  // when it also holds wrong characters.
  if (text.size() < 19) return qim::fail("premature end of input");
  std::size_t pos = 0;
  bool short_input = false;
  // Captures by reference, so the message depends on what the failing step has just set in
  // `short_input`.
  const auto invalid = [&]() { return qim::fail(short_input ? "premature end of input" : "input contains invalid characters"); };
  auto expect = [&](auto pred) {
    if (pos >= text.size()) {
      short_input = true;
      return false;
    }
    return pred(text[pos++]);
  };
  const auto y = fixed_digits(text, pos, 4, short_input);
  if (!y || !expect([](char c) { return c == '-'; })) return invalid();
  const auto mo = fixed_digits(text, pos, 2, short_input);
  if (!mo || !expect([](char c) { return c == '-'; })) return invalid();
  const auto d = fixed_digits(text, pos, 2, short_input);
  if (!d || !expect([](char c) { return c == 'T' || c == 't' || c == ' '; })) return invalid();
  const auto h = fixed_digits(text, pos, 2, short_input);
  if (!h || !expect([](char c) { return c == ':'; })) return invalid();
  const auto mi = fixed_digits(text, pos, 2, short_input);
  if (!mi || !expect([](char c) { return c == ':'; })) return invalid();
  const auto s = fixed_digits(text, pos, 2, short_input);
  if (!s) return invalid();
  std::int64_t nanos = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    int digits = 0;
    while (pos < text.size() && is_digit(text[pos])) {
      // Digits past the ninth are read but dropped, so a longer fraction is cut, not rounded, and
      // cannot overflow.
      if (digits < 9) nanos = nanos * 10 + (text[pos] - '0');
      ++digits;
      ++pos;
    }
    if (digits == 0) {
      if (pos >= text.size()) return qim::fail("premature end of input");
      return qim::fail("input contains invalid characters");
    }
    // Scales a shorter fraction up to nanoseconds: ".25" gives 25, then seven zeros make it
    // 250,000,000.
    for (int i = digits; i < 9; ++i) nanos *= 10;
  }
  if (pos >= text.size()) return qim::fail("premature end of input");
  int offset_minutes = 0;
  const char zone = text[pos++];
  if (zone == 'Z' || zone == 'z') {
  } else if (zone == '+' || zone == '-') {
    const auto oh = fixed_digits(text, pos, 2, short_input);
    if (!oh || !expect([](char c) { return c == ':'; })) return invalid();
    const auto om = fixed_digits(text, pos, 2, short_input);
    if (!om) return invalid();
    if (*oh > 23 || *om > 59) return qim::fail("input is out of range");
    // Minutes ahead of UTC, subtracted at the end: 10:00 with "+05:30" has offset 330 and becomes
    // 04:30 UTC.
    offset_minutes = (*oh * 60 + *om) * (zone == '-' ? -1 : 1);
  } else {
    return qim::fail("input contains invalid characters");
  }
  if (pos != text.size()) return qim::fail("trailing input");
  const Date date{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
  // A leap second (:60) is read as the last second of its minute.
  if (!date.ok() || *h > 23 || *mi > 59 || *s > 60) return qim::fail("input is out of range");
  // The fraction is kept, so 23:59:60.5 becomes 23:59:59.5.
  const int second_value = *s == 60 ? 59 : *s;
  // In seconds: years 0000..9999 overflow a count of nanoseconds.
  const sys_seconds local = sys_days(date) + hours(*h) + minutes(*mi) + seconds(second_value);
  return WideUtcTime{local - minutes(offset_minutes), static_cast<std::int32_t>(nanos)};
}

qim::Result<UtcTime> parse_rfc3339(std::string_view text) {
  auto wide = parse_rfc3339_wide(text);
  if (!wide) return tl::unexpected(wide.error());
  auto instant = utc_time_of(*wide);
  if (!instant) return qim::fail("input is out of range");
  return *instant;
}

std::optional<UtcTime> utc_time_of(const WideUtcTime& instant) {
  // One second below the quotient, so that the largest fraction can still be added to the product
  // without overflow. The lower bound needs no such margin: division truncates toward zero, and a
  // fraction that is not negative moves the sum further from the limit.
  constexpr std::int64_t kMaxSeconds = std::numeric_limits<std::int64_t>::max() / 1'000'000'000 - 1;
  constexpr std::int64_t kMinSeconds = std::numeric_limits<std::int64_t>::min() / 1'000'000'000;
  const std::int64_t count = instant.seconds.time_since_epoch().count();
  if (count < kMinSeconds || count > kMaxSeconds) return std::nullopt;
  if (instant.nanoseconds < 0 || instant.nanoseconds >= 1'000'000'000) return std::nullopt;
  return UtcTime{nanoseconds(count * 1'000'000'000 + instant.nanoseconds)};
}

UtcTime utc_time_clamped(sys_time<milliseconds> instant) {
  // Compared in milliseconds, before the conversion to nanoseconds that could overflow. The upper
  // bound is the start of its day, so 10:00 on 2261-12-31 also moves back to midnight.
  if (instant < kFirstUtcDay) return UtcTime{kFirstUtcDay};
  if (instant > kLastUtcDay) return UtcTime{kLastUtcDay};
  return UtcTime{instant};
}

std::string utc_to_rfc3339(UtcTime time) {
  // floor, not truncation, keeps the time of day from going negative before 1970: one nanosecond
  // before the epoch belongs to 1969-12-31 at 23:59:59.999999999.
  const auto day_start = floor<days>(time);
  const Date date{day_start};
  const hh_mm_ss<nanoseconds> clock{time - day_start};
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()),
                static_cast<int>(clock.subseconds().count() / 1'000'000));
  return buffer;
}

std::string utc_query_text(UtcTime time) {
  const auto day_start = floor<days>(time);
  const Date date{day_start};
  const hh_mm_ss<nanoseconds> clock{time - day_start};
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                        static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                        static_cast<int>(clock.seconds().count()));
  const long long nanos = clock.subseconds().count();
  if (nanos != 0) {
    // Tries the coarsest unit first: 120,000,000 ns gives ".120", 120,500,000 gives ".120500", and
    // 1 ns gives ".000000001". `n` stays the length written so far, which is where the next piece
    // goes.
    if (nanos % 1'000'000 == 0) n += std::snprintf(buffer + n, sizeof buffer - n, ".%03lld", nanos / 1'000'000);
    else if (nanos % 1'000 == 0) n += std::snprintf(buffer + n, sizeof buffer - n, ".%06lld", nanos / 1'000);
    else n += std::snprintf(buffer + n, sizeof buffer - n, ".%09lld", nanos);
  }
  return std::string(buffer, static_cast<std::size_t>(n)) + "+00:00";
}

UtcTime date_midnight_utc(const Date& date) {
  // Compared in days: a far date's milliseconds would not fit either.
  const sys_days day{date};
  // Clamped before the conversion to nanoseconds, which a date such as 9999-12-31 would overflow.
  if (day < kFirstUtcDay) return UtcTime{kFirstUtcDay};
  if (day > kLastUtcDay) return UtcTime{kLastUtcDay};
  return UtcTime{day};
}

}  // namespace qim_app_shared::external_calendars
