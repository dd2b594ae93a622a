#include "calendar_ics/ics_zone_rules.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "base/ascii_case.h"

namespace qim_app_shared::calendar_ics {
namespace {

bool digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "+hhmm" or "+hhmmss" (or "-"), hours 0-23.
bool offset_bounded(std::string_view value) {
  if (value.size() != 5 && value.size() != 7) return false;
  if (value[0] != '+' && value[0] != '-') return false;
  const std::string_view rest = value.substr(1);
  if (!digits(rest)) return false;
  const auto two = [&](std::size_t at) { return (rest[at] - '0') * 10 + (rest[at + 1] - '0'); };
  return two(0) < 24 && two(2) < 60 && (rest.size() == 4 || two(4) < 60);
}

// A real zone's rule names a month and the weekday or days in it that
// change the clock once a year ("FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU", or the
// older "BYDAY=SU;BYMONTHDAY=8,9,10,11,12,13,14"): at most a week of days.
constexpr std::size_t kMaxListed = 7;

constexpr std::string_view kListParts[] = {"BYMONTH", "BYDAY", "BYMONTHDAY", "BYYEARDAY", "BYWEEKNO", "BYSETPOS"};
constexpr std::string_view kPlainParts[] = {"UNTIL", "COUNT", "WKST"};

// Some servers name the time of day the clock changes at in the rule
// ("BYMINUTE=0;BYHOUR=3"): one value each keeps a yearly or monthly rule to
// the changes it had without, a list would multiply them.
struct TimePart {
  std::string_view name;
  int most;
};
constexpr TimePart kTimeParts[] = {{"BYHOUR", 23}, {"BYMINUTE", 59}, {"BYSECOND", 59}};

bool one_time_value(std::string_view value, int most) {
  return digits(value) && value.size() <= 2 && std::stoi(std::string(value)) <= most;
}

template <std::size_t N>
bool named(std::string_view key, const std::string_view (&names)[N]) {
  return std::any_of(std::begin(names), std::end(names),
                     [&](std::string_view name) { return qim::ascii_iequals(key, name); });
}

bool rule_bounded(std::string_view rule) {
  bool frequency = false;
  while (!rule.empty()) {
    const std::size_t semi = rule.find(';');
    const std::string_view part = rule.substr(0, semi);
    rule = semi == std::string_view::npos ? std::string_view() : rule.substr(semi + 1);
    if (part.empty()) continue;
    const std::size_t equals = part.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view key = part.substr(0, equals), value = part.substr(equals + 1);
    const std::size_t listed = static_cast<std::size_t>(std::count(value.begin(), value.end(), ',')) + 1;
    if (qim::ascii_iequals(key, "FREQ")) {
      if (!qim::ascii_iequals(value, "YEARLY") && !qim::ascii_iequals(value, "MONTHLY")) return false;
      frequency = true;
    } else if (qim::ascii_iequals(key, "INTERVAL")) {
      if (!digits(value) || value.size() > 4 || std::stoi(std::string(value)) < 1) return false;
    } else if (named(key, kListParts)) {
      if (listed > kMaxListed) return false;
    } else if (const auto time = std::find_if(std::begin(kTimeParts), std::end(kTimeParts),
                                              [&](const TimePart& t) { return qim::ascii_iequals(key, t.name); });
               time != std::end(kTimeParts)) {
      if (!one_time_value(value, time->most)) return false;
    } else if (!named(key, kPlainParts)) {
      return false;  // names no rule has
    }
  }
  return frequency;
}

}  // namespace

bool zone_part_line_bounded(std::string_view name, std::string_view value) {
  if (qim::ascii_iequals(name, "RRULE")) return rule_bounded(value);
  if (qim::ascii_iequals(name, "TZOFFSETFROM") || qim::ascii_iequals(name, "TZOFFSETTO")) return offset_bounded(value);
  return true;
}

}  // namespace qim_app_shared::calendar_ics
