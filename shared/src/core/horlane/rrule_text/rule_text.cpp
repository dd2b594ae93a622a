/*
 * Turns a repeat frequency, interval and end into stored rule text, and reads such text back for
 * an editor. For writing, a local end time first becomes UTC milliseconds in
 * until_local_to_utc_ms, and write_repeat_rule then clamps the interval and appends the end.
 * Reading runs the other way: read_repeat_rule_text splits the text at semicolons, and a timed
 * UNTIL passes through read_until into utc_ms_to_local for the requested zone. The functions keep
 * no state between calls; both zone conversions share the same fallback to UTC.
 */
#include "core/horlane/rrule_text/rule_text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <date/date.h>
#include <date/tz.h>

#include "base/unicode_space.h"
#include "core/civil_time/zone_time.h"

namespace qim_app_shared::core::horlane::rrule_text {
namespace {

using namespace std::chrono;

const date::time_zone* zone_or_utc(std::string_view name) {
  if (const auto* zone = civil_time::find_zone(name)) return zone;
  return date::locate_zone("UTC");
}

// Changes ASCII letters alone, whatever the locale, so bytes of UTF-8 sequences pass through as
// they are.
std::string upper_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// A fixed-width decimal field; a leading "+" is accepted, and "-" where the
// field may be negative.
std::optional<std::int32_t> fixed_field(std::string_view s, bool allow_minus) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || (allow_minus && s[0] == '-'))) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // Also catches a field that was nothing but a sign. The int32 below has no overflow check:
  // callers pass two or four characters, so the value stays under 10000.
  if (s.empty()) return std::nullopt;
  std::int32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return negative ? -v : v;
}

// A bare date becomes midnight of that date with no zone shift. The timed form is converted:
// "20240315T120000Z" shown in America/New_York gives 15 March 08:00.
std::optional<LocalDateTime> read_until(std::string_view value, std::string_view zone) {
  if (value.size() == 8) {
    auto y = fixed_field(value.substr(0, 4), true), m = fixed_field(value.substr(4, 2), false),
         d = fixed_field(value.substr(6, 2), false);
    if (!y || !m || !d) return std::nullopt;
    LocalDateTime t{*y, *m, *d, 0, 0};
    if (!is_valid(t)) return std::nullopt;
    return t;
  }
  if (value.size() == 15 || (value.size() == 16 && value.back() == 'Z')) {
    auto y = fixed_field(value.substr(0, 4), true), m = fixed_field(value.substr(4, 2), false),
         d = fixed_field(value.substr(6, 2), false), h = fixed_field(value.substr(9, 2), false),
         mi = fixed_field(value.substr(11, 2), false), s = fixed_field(value.substr(13, 2), false);
    if (!y || !m || !d || !h || !mi || !s) return std::nullopt;
    // Seconds need their own range check because LocalDateTime has no field for them, so is_valid
    // cannot see them.
    if (*s > 59) return std::nullopt;
    LocalDateTime utc{*y, *m, *d, *h, *mi};
    if (!is_valid(utc)) return std::nullopt;
    const auto day = date::sys_days(date::year_month_day(
        date::year(utc.year), date::month(static_cast<unsigned>(utc.month)),
        date::day(static_cast<unsigned>(utc.day))));
    const auto instant = day + hours(utc.hour) + minutes(utc.minute) + seconds(*s);
    return utc_ms_to_local(duration_cast<milliseconds>(instant.time_since_epoch()).count(), zone);
  }
  return std::nullopt;
}

// "RRULE:" or "rrule:" only; any other case mixture stays and spoils the rule.
std::string_view strip_property_prefix(std::string_view s) {
  if (s.substr(0, 6) == "RRULE:" || s.substr(0, 6) == "rrule:") s.remove_prefix(6);
  return s;
}

// An unsigned decimal with an optional "+": malformed or overflowing reads 1,
// 0 reads 1, above the maximum reads the maximum.
std::uint32_t read_interval(std::string_view value) {
  if (!value.empty() && value[0] == '+') value.remove_prefix(1);
  if (value.empty()) return 1;
  std::uint64_t v = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return 1;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    // Checking after each digit keeps the 64-bit sum from wrapping. "4294967296" therefore reads
    // 1, while "5000" passes here and is clamped to 999.
    if (v > UINT32_MAX) return 1;
  }
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(v, 1, kMaximumInterval));
}

}  // namespace

std::uint32_t minimum_interval(Frequency frequency) { return frequency == kMinutely ? 30 : 1; }

std::uint32_t clamp_interval(Frequency frequency, std::uint32_t interval) {
  return std::clamp(interval, minimum_interval(frequency), kMaximumInterval);
}

std::string write_repeat_rule(Frequency frequency, std::uint32_t interval,
                              std::optional<std::int64_t> until_utc_ms) {
  std::string rule = "FREQ=" + std::string(frequency_word(frequency)) +
                     ";INTERVAL=" + std::to_string(clamp_interval(frequency, interval));
  if (until_utc_ms) {
    // Flooring to whole seconds also keeps the formatted text free of a fraction, since %S prints
    // decimals for a millisecond time. Minus 1 ms becomes 19691231T235959Z.
    const auto instant = date::floor<seconds>(sys_time<milliseconds>(milliseconds(*until_utc_ms)));
    rule += ";UNTIL=" + date::format("%Y%m%dT%H%M%SZ", instant);
  }
  return rule;
}

tl::expected<std::int64_t, UntilError> until_local_to_utc_ms(const LocalDateTime& local,
                                                            std::string_view zone_name) {
  if (!is_valid(local)) return tl::unexpected(UntilError::Invalid);
  const auto day = date::local_days(date::year_month_day(
      date::year(local.year), date::month(static_cast<unsigned>(local.month)),
      date::day(static_cast<unsigned>(local.day))));
  const date::local_seconds wall = day + hours(local.hour) + minutes(local.minute);
  const auto info = zone_or_utc(zone_name)->get_info(wall);
  // In Europe/Berlin, 02:30 on 31 March 2024 does not exist and is refused here; 02:30 on 27
  // October 2024 happens twice and resolves with the summer offset to 00:30Z.
  if (info.result == date::local_info::nonexistent) return tl::unexpected(UntilError::Skipped);
  // Unique or ambiguous: the first resolution is the earlier instant.
  const auto utc = wall.time_since_epoch() - info.first.offset;
  return duration_cast<milliseconds>(utc).count();
}

std::optional<LocalDateTime> utc_ms_to_local(std::int64_t utc_ms, std::string_view zone_name) {
  // About 28,500 years either side of 1970: beyond, the calendar types overflow.
  constexpr std::int64_t kLimitMs = 900'000'000'000'000;
  if (utc_ms > kLimitMs || utc_ms < -kLimitMs) return std::nullopt;
  const auto instant = date::floor<seconds>(sys_time<milliseconds>(milliseconds(utc_ms)));
  const auto local = zone_or_utc(zone_name)->to_local(instant);
  // Flooring rather than truncating keeps the time of day non-negative for instants before 1970.
  const auto day = date::floor<date::days>(local);
  const date::year_month_day ymd(day);
  if (!ymd.ok() || ymd.year() < date::year(-32767) || ymd.year() > date::year(32767))
    return std::nullopt;
  const date::hh_mm_ss time(local - day);
  return LocalDateTime{static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                       static_cast<int>(unsigned(ymd.day())), static_cast<int>(time.hours().count()),
                       static_cast<int>(time.minutes().count())};
}

ReadRule read_repeat_rule_text(std::string_view text, std::string_view until_zone) {
  ReadRule out;
  out.preserved = std::string(qim::trim_unicode_space(text));
  if (out.preserved.empty()) return out;

  std::optional<Frequency> frequency;
  std::uint32_t interval = 1;
  std::optional<LocalDateTime> until;
  // The views taken from here on point into out.preserved, so that string must not change while
  // the loop runs.
  std::string_view rest = strip_property_prefix(out.preserved);
  while (true) {
    const auto semicolon = rest.find(';');
    const std::string_view part = rest.substr(0, semicolon);
    // Blank parts are skipped, so a trailing semicolon leaves the rule editable. A part without
    // "=" gets an empty name and falls to the last branch. When a name is repeated, the later
    // value replaces the earlier one.
    if (!qim::trim_unicode_space(part).empty()) {
      const auto equals = part.find('=');
      const std::string name =
          equals == std::string_view::npos ? std::string()
                                           : upper_ascii(qim::trim_unicode_space(part.substr(0, equals)));
      const std::string_view value =
          equals == std::string_view::npos ? std::string_view()
                                           : qim::trim_unicode_space(part.substr(equals + 1));
      if (name == "FREQ") {
        if (auto f = parse_repeat_frequency(value)) {
          frequency = *f;
        } else {
          out.editable = false;
        }
      } else if (name == "INTERVAL") {
        // The 30-minute floor is not applied on reading: "FREQ=MINUTELY;INTERVAL=5" reads 5, and
        // write_repeat_rule would raise it to 30.
        interval = read_interval(value);
      } else if (name == "UNTIL") {
        until = read_until(value, until_zone);
      } else {
        out.editable = false;
      }
    }
    // Must come before the prefix is removed: npos + 1 wraps to 0, which would remove nothing and
    // loop forever.
    if (semicolon == std::string_view::npos) break;
    rest.remove_prefix(semicolon + 1);
  }
  // Without an accepted FREQ, the interval and end that were read are dropped and the defaults
  // stay.
  if (!frequency) {
    out.editable = false;
    return out;
  }
  out.frequency = *frequency;
  out.interval = interval;
  out.until = until;
  return out;
}

}  // namespace qim_app_shared::core::horlane::rrule_text
