#include "testing/fake_calendar/fake_series_expansion.h"
#include "testing/fake_calendar/fake_row_columns.h"

#include <date/date.h>
#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <sstream>

namespace tavik::testing {
namespace {

using std::chrono::seconds;
using LocalSeconds = date::local_seconds;

// An unended rule is projected this far; the client never shows more than
// a few months around today, and two years keeps a restart's windows full.
constexpr auto kOpenEndedSpan = date::days(731);
constexpr std::size_t kMostOccurrences = 1000;

const std::string& series_text(const FakeTexts& t, std::size_t i) {
  static const std::string empty;
  return i < t.size() ? t[i] : empty;
}

std::string blank_trimmed(std::string s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// A date and time read with `format` (six numbers: year, month, day, hour,
// minute, second; a date alone leaves the time at midnight).
std::optional<LocalSeconds> read_fields(const std::string& text, const char* format, int expected) {
  int y = 0;
  unsigned mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), format, &y, &mo, &d, &h, &mi, &sec, &tail) != expected) return std::nullopt;
  const date::year_month_day ymd{date::year{y}, date::month{mo}, date::day{d}};
  if (!ymd.ok() || h > 23 || mi > 59 || sec > 59) return std::nullopt;
  return LocalSeconds(date::local_days(ymd)) + std::chrono::hours(h) + std::chrono::minutes(mi) + seconds(sec);
}

std::optional<LocalSeconds> read_local_time(const std::string& local) {
  return read_fields(local, "%4d-%2u-%2uT%2u:%2u:%2u%c", 6);
}

std::string local_time_text(LocalSeconds t) { return date::format("%Y-%m-%dT%H:%M:%S", t); }

const date::time_zone* zone_named(const std::string& name) {
  try {
    return date::locate_zone(blank_trimmed(name));
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::int64_t local_instant(LocalSeconds t, const date::time_zone* zone) {
  seconds offset{0};
  if (zone) {
    const auto info = zone->get_info(t);
    offset = info.first.offset;
  }
  return (t.time_since_epoch() - offset).count() * 1000;
}

// The wall-clock time `zone` shows at the instant `ms` (UTC milliseconds).
LocalSeconds wall_clock_of(std::int64_t ms, const date::time_zone* zone) {
  const date::sys_seconds at{seconds(ms / 1000)};
  return zone ? zone->to_local(at) : LocalSeconds(at.time_since_epoch());
}

std::optional<std::int64_t> read_ms_text(const std::string& s) {
  try {
    std::size_t used = 0;
    const long long v = std::stoll(s, &used);
    if (used == s.size()) return v;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

struct RepeatRule {
  std::string frequency;
  unsigned interval = 1;
  std::optional<std::size_t> count;
  std::optional<std::int64_t> until_ms;           // a date-time UNTIL, UTC
  std::optional<date::local_days> until_date;     // a date UNTIL, inclusive
  std::vector<unsigned> weekdays;                 // ISO-less: 0 Sunday … 6 Saturday
  std::optional<unsigned> month_day;
};

std::optional<unsigned> rule_weekday(std::string code) {
  // "2MO" or "-1FR" name a weekday with a position; only the weekday counts.
  code.erase(0, code.find_first_not_of("+-0123456789"));
  static const char* const kCodes[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
  for (unsigned i = 0; i < 7; ++i) {
    if (code == kCodes[i]) return i;
  }
  return std::nullopt;
}

std::optional<RepeatRule> read_repeat_rule(std::string rule_text) {
  rule_text = blank_trimmed(rule_text);
  if (rule_text.rfind("RRULE:", 0) == 0) rule_text.erase(0, 6);
  RepeatRule rule;
  std::istringstream parts(rule_text);
  std::string part;
  while (std::getline(parts, part, ';')) {
    const auto eq = part.find('=');
    if (eq == std::string::npos) continue;
    std::string name = blank_trimmed(part.substr(0, eq));
    const std::string value = blank_trimmed(part.substr(eq + 1));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    try {
      if (name == "FREQ") {
        rule.frequency = value;
      } else if (name == "INTERVAL") {
        rule.interval = std::max(1u, static_cast<unsigned>(std::stoul(value)));
      } else if (name == "COUNT") {
        rule.count = static_cast<std::size_t>(std::stoul(value));
      } else if (name == "UNTIL") {
        if (value.size() == 8) {
          if (auto day = read_fields(value, "%4d%2u%2u%c", 3)) rule.until_date = date::floor<date::days>(*day);
        } else if (auto t = read_fields(value.back() == 'Z' ? value.substr(0, value.size() - 1) : value,
                                        "%4d%2u%2uT%2u%2u%2u%c", 6)) {
          rule.until_ms = t->time_since_epoch().count() * 1000;
        }
      } else if (name == "BYDAY") {
        std::istringstream days(value);
        std::string code;
        while (std::getline(days, code, ',')) {
          if (auto day = rule_weekday(blank_trimmed(code))) rule.weekdays.push_back(*day);
        }
      } else if (name == "BYMONTHDAY") {
        rule.month_day = static_cast<unsigned>(std::stoul(value.substr(0, value.find(','))));
      }
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  if (rule.frequency != "DAILY" && rule.frequency != "WEEKLY" && rule.frequency != "MONTHLY" &&
      rule.frequency != "YEARLY") {
    return std::nullopt;
  }
  std::sort(rule.weekdays.begin(), rule.weekdays.end(), [](unsigned a, unsigned b) { return (a + 6) % 7 < (b + 6) % 7; });
  rule.weekdays.erase(std::unique(rule.weekdays.begin(), rule.weekdays.end()), rule.weekdays.end());
  return rule;
}

// Candidate starts of period `n` of the rule, in time order.
std::vector<LocalSeconds> rule_period_starts(const RepeatRule& rule, LocalSeconds first, std::size_t n) {
  const date::local_days first_day = date::floor<date::days>(first);
  const auto time_of_day = first - LocalSeconds(first_day);
  const auto step = static_cast<int>(n * rule.interval);
  std::vector<LocalSeconds> out;
  if (rule.frequency == "DAILY") {
    out.push_back(first + date::days(step));
  } else if (rule.frequency == "WEEKLY") {
    const date::weekday first_weekday{first_day};
    // Weeks start on Monday, as the rule's default week start says.
    const date::local_days monday = first_day - date::days((first_weekday.c_encoding() + 6) % 7);
    const date::local_days week = monday + date::days(7 * step);
    std::vector<unsigned> days = rule.weekdays;
    if (days.empty()) days.push_back(first_weekday.c_encoding());
    for (unsigned day : days) out.push_back(LocalSeconds(week + date::days((day + 6) % 7)) + time_of_day);
  } else {
    const date::year_month_day ymd{first_day};
    date::year_month_day at = rule.frequency == "MONTHLY"
                                  ? date::year_month_day{ymd.year() / ymd.month() / 1 + date::months(step)}
                                  : date::year_month_day{(ymd.year() + date::years(step)) / ymd.month() / 1};
    const unsigned day = rule.frequency == "MONTHLY" && rule.month_day ? *rule.month_day : unsigned(ymd.day());
    at = at.year() / at.month() / date::day(day);
    // A month without that day has no occurrence.
    if (at.ok()) out.push_back(LocalSeconds(date::local_days(at)) + time_of_day);
  }
  return out;
}

std::string compact_occurrence_key(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (std::isalnum(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

bool belongs_to_series(const FakeTexts& row, const std::string& series_id) {
  return series_text(row, event_column::series_id) == series_id;
}

}  // namespace

std::optional<std::int64_t> local_to_instant(const std::string& local, const std::string& zone) {
  const auto t = read_local_time(local);
  if (!t) return std::nullopt;
  return local_instant(*t, zone_named(zone));
}

std::vector<std::string> occurrence_starts(const std::string& rule_text, const std::string& first_local,
                                           const std::string& zone_name) {
  const auto rule = read_repeat_rule(rule_text);
  const auto first = read_local_time(first_local);
  if (!rule || !first) return {};
  const date::time_zone* zone = zone_named(zone_name);
  const bool open_ended = !rule->count && !rule->until_ms && !rule->until_date;
  const LocalSeconds horizon = *first + kOpenEndedSpan;
  std::vector<std::string> out;
  for (std::size_t n = 0; out.size() < kMostOccurrences; ++n) {
    for (LocalSeconds at : rule_period_starts(*rule, *first, n)) {
      if (at < *first) continue;
      if (open_ended && at > horizon) return out;
      if (rule->count && out.size() >= *rule->count) return out;
      if (rule->until_ms && local_instant(at, zone) > *rule->until_ms) return out;
      if (rule->until_date && date::floor<date::days>(at) > *rule->until_date) return out;
      out.push_back(local_time_text(at));
    }
    // A rule whose every period is empty (BYMONTHDAY=31 in short months
    // only) still ends.
    if (n > 20 * kMostOccurrences) return out;
  }
  return out;
}

bool is_series_master(const FakeTexts& row) {
  return series_text(row, event_column::kind) == "recurrence_master" && !blank_trimmed(series_text(row, event_column::repeat_rule)).empty();
}

std::string series_clone_id(const std::string& series_id, const std::string& key) {
  return series_id + "_" + compact_occurrence_key(key);
}

void erase_series_clones(FakeEventRows& events, const std::string& series_id) {
  // Every clone's id is its series' id and "_" and its key: the clones sit
  // together in the id order, so the rest of the rows need no look.
  const std::string prefix = series_id + "_";
  for (auto it = events.lower_bound(prefix); it != events.end() && it->first.starts_with(prefix);) {
    const bool clone = belongs_to_series(it->second, series_id) &&
                       series_text(it->second, event_column::kind) == "recurrence_clone";
    it = clone ? events.erase(it) : std::next(it);
  }
}

namespace {

// Projects the series, leaving out the occurrences whose keys `held` names.
void project_holding(FakeEventRows& events, const std::string& series_id, const std::set<std::string>& held);

}  // namespace

void project_series(FakeEventRows& events, const std::string& series_id) {
  auto found = events.find(series_id);
  if (found == events.end() || !is_series_master(found->second)) return;
  std::set<std::string> held;
  // Every row is looked at, clones of every series among them: the kind
  // goes first, as most rows differ from an exception in its length alone.
  for (const auto& [id, row] : events) {
    if (series_text(row, event_column::kind) == "recurrence_exception" && belongs_to_series(row, series_id)) {
      held.insert(series_text(row, event_column::occurrence_key));
    }
  }
  project_holding(events, series_id, held);
}

void project_new_series(FakeEventRows& events, const std::string& series_id) {
  auto found = events.find(series_id);
  if (found == events.end() || !is_series_master(found->second)) return;
  project_holding(events, series_id, {});
}

namespace {

void project_holding(FakeEventRows& events, const std::string& series_id, const std::set<std::string>& held) {
  erase_series_clones(events, series_id);
  FakeTexts& master = events.at(series_id);
  const std::string zone = series_text(master, event_column::zone);
  const std::string first = series_text(master, event_column::local_start);
  const auto keys = occurrence_starts(series_text(master, event_column::repeat_rule), first, zone);
  if (keys.empty()) return;
  master[event_column::series_id] = series_id;
  master[event_column::occurrence_key] = keys.front();
  const auto start = read_local_time(first);
  const auto end = read_local_time(series_text(master, event_column::local_end));
  const auto start_ms = read_ms_text(series_text(master, event_column::start));
  const auto end_ms = read_ms_text(series_text(master, event_column::end));
  // The length as the wall clock counts it, so that occurrences across a
  // clock change keep their local times.
  const seconds length = start && end && *end >= *start ? *end - *start
                         : start_ms && end_ms          ? seconds((*end_ms - *start_ms) / 1000)
                                                       : seconds(0);
  const bool all_day = series_text(master, event_column::all_day) == "1";
  const date::time_zone* zone_ref = zone_named(zone);
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (held.count(keys[i])) continue;
    const LocalSeconds at = *read_local_time(keys[i]);
    FakeTexts clone = master;
    clone[event_column::id] = series_clone_id(series_id, keys[i]);
    // Everything else, the rule among it, is the master's: the service sends
    // occurrences as instances of the master's template.
    clone[event_column::kind] = "recurrence_clone";
    clone[event_column::series_id] = series_id;
    clone[event_column::occurrence_key] = keys[i];
    // The start is an instant first: a time the clocks skip moves forward
    // by the gap. The end is that instant and the length, so an occurrence
    // on a clock change's night keeps its whole length; the local times are
    // those the clock shows at the two instants.
    const std::int64_t start_at = local_instant(at, zone_ref);
    const std::int64_t end_at = start_at + length.count() * 1000;
    clone[event_column::start] = std::to_string(start_at);
    clone[event_column::end] = std::to_string(end_at);
    clone[event_column::local_start] = local_time_text(wall_clock_of(start_at, zone_ref));
    clone[event_column::local_end] = local_time_text(wall_clock_of(end_at, zone_ref));
    // Only occurrences of an all-day series are placed by their dates.
    if (all_day) {
      const auto first_day = date::floor<date::days>(at);
      const auto last_day = std::max(first_day + date::days(1), date::ceil<date::days>(at + length));
      clone[event_column::first_date] = date::format("%Y-%m-%d", first_day);
      clone[event_column::end_date] = date::format("%Y-%m-%d", last_day);
    } else {
      clone[event_column::first_date].clear();
      clone[event_column::end_date].clear();
    }
    events[clone[event_column::id]] = std::move(clone);
  }
}

}  // namespace

void end_series_before(FakeTexts& master, const std::string& key) {
  const std::string rule = blank_trimmed(series_text(master, event_column::repeat_rule));
  const auto cut = local_to_instant(key, series_text(master, event_column::zone));
  if (rule.empty() || !cut) return;
  std::string kept;
  std::istringstream parts(rule);
  std::string part;
  while (std::getline(parts, part, ';')) {
    if (part.rfind("UNTIL=", 0) == 0 || part.empty()) continue;
    kept += (kept.empty() ? "" : ";") + part;
  }
  const date::sys_seconds until{seconds((*cut - 1000) / 1000)};
  master[event_column::repeat_rule] = kept + ";UNTIL=" + date::format("%Y%m%dT%H%M%SZ", until);
}

FakeTexts recurrence_set_of(const FakeTexts& master) {
  return {series_text(master, event_column::id),
          "",
          series_text(master, event_column::zone),
          series_text(master, event_column::local_start),
          "",
          series_text(master, event_column::repeat_rule),
          "[]",
          "[]",
          "[]",
          "",
          ""};
}

}  // namespace tavik::testing
