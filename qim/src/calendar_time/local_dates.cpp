/*
 * Converts between dates, day numbers and UTC millisecond instants, with zone offsets from the
 * date library's database. Instants are floored to seconds and days first, and day counts pass one
 * range check before they become a Date. A null zone counts as UTC.
 */
#include "calendar_time/local_dates.h"

#include <charconv>
#include <exception>

#include <date/tz.h>

#include "base/unicode_space.h"

namespace qim::calendar_time {
namespace {

using std::chrono::days;
using std::chrono::sys_days;

constexpr std::int64_t kMsPerDay = 86'400'000;

// The supported span of dates: what std::chrono::year can hold.
const sys_days kFirstSupported = sys_days{std::chrono::year{-32767} / 1 / 1};
const sys_days kLastSupported = sys_days{std::chrono::year{32767} / 12 / 31};
const sys_days kDayOne = sys_days{std::chrono::year{1} / 1 / 1};

std::optional<sys_days> day_from_epoch_count(std::int64_t count) {
  const std::int64_t lo = kFirstSupported.time_since_epoch().count();
  const std::int64_t hi = kLastSupported.time_since_epoch().count();
  // Checked while the count is still a plain 64-bit number, since std::chrono::year cannot
  // represent years beyond this span.
  if (count < lo || count > hi) return std::nullopt;
  return sys_days{days{count}};
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // C++ division rounds toward zero, so results with a negative remainder step down: -1 ms / 1000
  // gives 0, then -1, which puts the instant in the last second of 1969.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t offset_seconds(ZoneRef zone, std::int64_t utc_seconds) {
  if (zone == nullptr) return 0;
  const auto info = zone->get_info(date::sys_seconds{std::chrono::seconds{utc_seconds}});
  return info.offset.count();
}

}  // namespace

DayNumber day_number(const Date& date) {
  // Dates before day 1 give zero or less: 31 December of year 0 is day 0.
  return static_cast<DayNumber>((sys_days{date} - kDayOne).count() + 1);
}

std::optional<Date> date_from_day_number(std::int64_t day) {
  // The inverse of day_number: kDayOne lies 719,162 days before the epoch, so day 719,163 gives 0,
  // which is 1970-01-01.
  const std::int64_t epoch_count = kDayOne.time_since_epoch().count() + (day - 1);
  if (auto d = day_from_epoch_count(epoch_count)) return Date{*d};
  return std::nullopt;
}

std::optional<Date> add_days(const Date& date, std::int64_t n) {
  // Going through day numbers handles month ends and leap days: 28 February 2024 plus 2 is 1
  // March.
  return date_from_day_number(static_cast<std::int64_t>(day_number(date)) + n);
}

ZoneRef find_zone(std::string_view name) {
  if (name.empty()) return nullptr;
  try {
    return date::locate_zone(name);
  } catch (const std::exception&) {
    // Null is also what the other functions read as UTC, so a caller that must tell an unknown
    // zone from UTC has to check the result.
    return nullptr;
  }
}

std::string zone_name(ZoneRef zone) {
  return zone == nullptr ? std::string("UTC") : std::string(zone->name());
}

std::optional<Date> local_date_in_zone(ZoneRef zone, std::int64_t utc_ms) {
  const std::int64_t seconds = floor_div(utc_ms, 1000);
  const std::int64_t day = floor_div(seconds, 86'400);
  const std::int64_t second_of_day = seconds - day * 86'400;
  auto utc_day = day_from_epoch_count(day);
  if (!utc_day) return std::nullopt;
  const std::int64_t offset = offset_seconds(zone, seconds);
  // The offset can move the date either way: 23:30 UTC at +1 h is 84,600 + 3,600 = 88,200 seconds,
  // one day on, while 00:30 at -1 h gives -1,800, one day back. The shifted day can leave the
  // range, hence the second check.
  auto local = day_from_epoch_count(day + floor_div(second_of_day + offset, 86'400));
  if (!local) return std::nullopt;
  return Date{*local};
}

std::optional<std::int64_t> local_seconds_of_day(ZoneRef zone, std::int64_t utc_ms) {
  const std::int64_t seconds = floor_div(utc_ms, 1000);
  if (!day_from_epoch_count(floor_div(seconds, 86'400))) return std::nullopt;
  const std::int64_t local = seconds + offset_seconds(zone, seconds);
  // Flooring keeps the result within 0 to 86,399, also for instants before 1970.
  return local - floor_div(local, 86'400) * 86'400;
}

std::optional<std::string> local_time_hhmm(ZoneRef zone, std::int64_t utc_ms) {
  auto s = local_seconds_of_day(zone, utc_ms);
  if (!s) return std::nullopt;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(*s / 3600),
                static_cast<int>((*s % 3600) / 60));
  return std::string(buf);
}

std::optional<std::int64_t> local_day_start(const Date& date, ZoneRef zone) {
  if (!date.ok()) return std::nullopt;
  const auto midnight = sys_days{date}.time_since_epoch();
  if (zone == nullptr) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(midnight).count();
  }
  // Only 00:00 and 01:00 are tried, so a gap that swallows both, as when a zone skips a whole
  // date, gives none.
  for (int hour : {0, 1}) {
    const date::local_seconds local{std::chrono::duration_cast<std::chrono::seconds>(midnight) +
                                    std::chrono::hours{hour}};
    const auto info = zone->get_info(local);
    if (info.result == date::local_info::nonexistent) continue;
    // Unique or ambiguous: `first` is the earlier of the two readings.
    const auto utc = local.time_since_epoch() - info.first.offset;
    return std::chrono::duration_cast<std::chrono::milliseconds>(utc).count();
  }
  return std::nullopt;
}

std::int64_t shown_end_ms(std::int64_t start_ms, std::int64_t end_ms) {
  constexpr std::int64_t kQuarterHourMs = 900'000;
  if (end_ms > start_ms) return end_ms;
  // Comparing before adding avoids signed overflow near INT64_MAX.
  return start_ms > INT64_MAX - kQuarterHourMs ? INT64_MAX : start_ms + kQuarterHourMs;
}

std::optional<std::int64_t> parse_instant_ms(std::string_view text) {
  if (text.empty()) return std::nullopt;
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Unsigned, because the smallest instant's magnitude is one more than INT64_MAX. from_chars
  // takes no sign for this type, so a second sign as in "+-5" is rejected.
  std::uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  if (negative) {
    if (magnitude > static_cast<std::uint64_t>(INT64_MAX) + 1) return std::nullopt;
    // Subtracting in unsigned arithmetic wraps instead of overflowing, so a magnitude of 2^63
    // comes out as INT64_MIN.
    return static_cast<std::int64_t>(0 - magnitude);
  }
  if (magnitude > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

}  // namespace qim::calendar_time
