/*
 * Turns recurrence rule text into a typed value, completes it from a start time and writes it back
 * as text. Reading splits the text into parts and checks each value on its own, so a rule that
 * reads can still break the limits tied to its frequency. Validation checks those limits and then
 * fills in the BY lists that the start implies. The functions share no state beyond the weekday
 * table, and a failure returns an error instead of a half-read rule.
 */
#include "core/horlane/rrule_text/recurrence_rule.h"

#include <array>
#include <charconv>
#include <limits>

namespace qim_app_shared::core::horlane::rrule_text {
namespace {

// A code's position is its RuleWeekday number, used for reading and writing alike, so the order
// must stay Monday first.
constexpr std::array<std::string_view, 7> kWeekdayCodes{"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

tl::unexpected<qim::Error> bad_value(std::string_view name, std::string_view value) {
  return qim::fail("Invalid recurrence rule value: " + std::string(name) + "=" + std::string(value));
}

// At most nine digits after the sign are taken, so the result cannot overflow and fits 32 bits. A
// lone sign or an empty text gives nothing.
std::optional<std::int64_t> read_integer(std::string_view text, bool allow_sign) {
  bool negative = false;
  if (allow_sign && !text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

// Empty items are kept, so "1,,2" gives three and an empty text gives one. The callers then refuse
// the whole value because an empty item does not read.
std::vector<std::string_view> split_list(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t from = 0;
  for (;;) {
    const auto comma = text.find(',', from);
    out.push_back(text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
    if (comma == std::string_view::npos) return out;
    from = comma + 1;
  }
}

// A list of integers in [lo, hi]; `signed_nonzero` lists also take -hi..-lo
// and refuse 0, as RFC 5545 allows for day and week numbers.
qim::Result<void> read_numbers(std::string_view name, std::string_view value, std::int32_t lo,
                               std::int32_t hi, bool signed_nonzero, std::vector<std::int32_t>& out) {
  for (auto item : split_list(value)) {
    const auto n = read_integer(item, signed_nonzero);
    if (!n) return bad_value(name, value);
    const std::int64_t magnitude = *n < 0 ? -*n : *n;
    // The range is tested on the magnitude, so with bounds 1 to 31 a signed list takes -31 but not
    // -32. Unsigned lists never see a minus here, because read_integer already refused it.
    if (magnitude < lo || magnitude > hi || (signed_nonzero && *n == 0) || (!signed_nonzero && *n < lo))
      return bad_value(name, value);
    out.push_back(static_cast<std::int32_t>(*n));
  }
  return {};
}

std::optional<RuleWeekday> read_weekday(std::string_view code) {
  for (std::size_t i = 0; i < kWeekdayCodes.size(); ++i)
    if (kWeekdayCodes[i] == code) return static_cast<RuleWeekday>(i);
  return std::nullopt;
}

// The search starts at kSecondly, so "NEVER" is no valid FREQ value. The match is exact, without
// the trimming and upper-casing of parse_repeat_frequency.
std::optional<Frequency> read_frequency(std::string_view word) {
  for (Frequency f = kSecondly; f <= kYearly; ++f)
    if (frequency_word(f) == word) return f;
  return std::nullopt;
}

bool is_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Only the shape is checked: "20240230" passes here although no such day exists, and until_instant
// refuses it when the rule is expanded.
bool valid_until(std::string_view v) {
  if (v.size() == 8) return is_digits(v);
  if (v.size() == 16 && v.back() == 'Z') v.remove_suffix(1);
  if (v.size() != 15 || v[8] != 'T') return false;
  return is_digits(v.substr(0, 8)) && is_digits(v.substr(9));
}

// An empty list writes nothing at all, since a name without values would not read back.
void append_numbers(std::string& out, std::string_view name, const std::vector<std::int32_t>& values) {
  if (values.empty()) return;
  out += ";";
  out += name;
  out += "=";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ",";
    out += std::to_string(values[i]);
  }
}

}  // namespace

// A number past 6 throws std::out_of_range here, so callers must pass a valid weekday.
std::string_view weekday_code(RuleWeekday weekday) { return kWeekdayCodes.at(weekday); }

qim::Result<RecurrenceRule> read_recurrence_rule(std::string_view text) {
  RecurrenceRule rule;
  std::vector<std::string_view> seen;
  bool has_frequency = false;
  std::size_t from = 0;
  // The last part moves `from` one past the size, which ends the loop. An empty text or a trailing
  // ";" therefore still yields one empty part, which fails for lack of "=".
  while (from <= text.size()) {
    const auto semi = text.find(';', from);
    const auto part = text.substr(from, semi == std::string_view::npos ? std::string_view::npos : semi - from);
    from = semi == std::string_view::npos ? text.size() + 1 : semi + 1;
    const auto eq = part.find('=');
    if (eq == std::string_view::npos) return qim::fail("Malformed recurrence rule");
    const auto name = part.substr(0, eq);
    const auto value = part.substr(eq + 1);
    for (auto s : seen)
      if (s == name) return qim::fail("Duplicate recurrence rule field: " + std::string(name));
    seen.push_back(name);
    // Branches that do not return at once leave their failure here, to be passed on after the
    // chain. Whatever they already stored in the rule is dropped with it.
    qim::Result<void> ok;
    if (name == "FREQ") {
      const auto f = read_frequency(value);
      if (!f) return qim::fail("Unsupported recurrence frequency: " + std::string(value));
      rule.frequency = *f;
      has_frequency = true;
    } else if (name == "INTERVAL") {
      // Every alignment and period count divides by the interval, so nothing
      // below 1 gets past here.
      const auto n = read_integer(value, false);
      if (!n || *n < 1) return qim::fail("Recurrence interval must be a whole number of at least 1");
      rule.interval = static_cast<std::uint32_t>(*n);
    } else if (name == "COUNT") {
      const auto n = read_integer(value, false);
      if (!n || *n < 1) return qim::fail("Recurrence count must be a whole number of at least 1");
      rule.count = static_cast<std::uint32_t>(*n);
    } else if (name == "UNTIL") {
      if (!valid_until(value)) ok = bad_value(name, value);
      rule.until = std::string(value);
    } else if (name == "WKST") {
      const auto d = read_weekday(value);
      if (!d) ok = bad_value(name, value);
      else rule.week_start = *d;
    } else if (name == "BYSETPOS") {
      ok = read_numbers(name, value, 1, 366, true, rule.by_set_pos);
    } else if (name == "BYMONTH") {
      ok = read_numbers(name, value, 1, 12, false, rule.by_month);
    } else if (name == "BYMONTHDAY") {
      ok = read_numbers(name, value, 1, 31, true, rule.by_month_day);
    } else if (name == "BYWEEKNO") {
      ok = read_numbers(name, value, 1, 53, true, rule.by_week_no);
    } else if (name == "BYHOUR") {
      ok = read_numbers(name, value, 0, 23, false, rule.by_hour);
    } else if (name == "BYMINUTE") {
      ok = read_numbers(name, value, 0, 59, false, rule.by_minute);
    } else if (name == "BYSECOND") {
      ok = read_numbers(name, value, 0, 60, false, rule.by_second);
    } else if (name == "BYYEARDAY") {
      ok = read_numbers(name, value, 1, 366, true, rule.by_year_day);
    } else if (name == "BYDAY") {
      for (auto item : split_list(value)) {
        // Without this check the subtraction below would wrap around for an item of one character
        // or none.
        if (item.size() < 2) return bad_value(name, value);
        // The weekday is the last two characters and the rest is the ordinal: "-1FR" gives FR with
        // -1. An explicit 0 is refused because 0 stands for a weekday without ordinal.
        const auto day = read_weekday(item.substr(item.size() - 2));
        if (!day) return bad_value(name, value);
        WeekdayOrdinal w{0, *day};
        const auto prefix = item.substr(0, item.size() - 2);
        if (!prefix.empty()) {
          const auto n = read_integer(prefix, true);
          if (!n || *n == 0 || *n > 53 || *n < -53) return bad_value(name, value);
          w.ordinal = static_cast<std::int32_t>(*n);
        }
        rule.by_day.push_back(w);
      }
    } else {
      return qim::fail("Unsupported recurrence rule part: " + std::string(name));
    }
    if (!ok) return tl::unexpected(ok.error());
  }
  // These two checks wait until all parts are read, because the parts may come in any order.
  if (!has_frequency) return qim::fail("Recurrence rule has no frequency");
  if (rule.count && rule.until) return qim::fail("Recurrence cannot contain both COUNT and UNTIL");
  return rule;
}

// The rule is taken by value and returned completed, so the caller's copy stays unchanged. All
// frequency checks run before anything is filled in, so they judge only what the rule itself asked
// for.
qim::Result<RecurrenceRule> validate_recurrence_rule(RecurrenceRule rule, date::local_seconds start) {
  const Frequency f = rule.frequency;
  if (f < kSecondly || f > kYearly) return qim::fail("Recurrence rule has no frequency");
  if (!rule.by_week_no.empty() && f != kYearly)
    return qim::fail("BYWEEKNO is only allowed in a yearly recurrence");
  if (!rule.by_year_day.empty() && (f == kDaily || f == kWeekly || f == kMonthly))
    return qim::fail("BYYEARDAY is not allowed in a daily, weekly or monthly recurrence");
  if (!rule.by_month_day.empty() && f == kWeekly)
    return qim::fail("BYMONTHDAY is not allowed in a weekly recurrence");
  for (const auto& d : rule.by_day)
    if (d.ordinal != 0 && f != kMonthly && f != kYearly)
      return qim::fail("Numbered BYDAY values need a monthly or yearly recurrence");
  if (!rule.by_set_pos.empty() && rule.by_month.empty() && rule.by_month_day.empty() &&
      rule.by_week_no.empty() && rule.by_hour.empty() && rule.by_minute.empty() &&
      rule.by_second.empty() && rule.by_year_day.empty() && rule.by_day.empty())
    return qim::fail("BYSETPOS needs another BY part");

  // Rounding down rather than towards zero keeps the time of day non-negative for starts before
  // 1970.
  const auto day = date::floor<date::days>(start);
  const date::year_month_day ymd(day);
  if (!ymd.ok()) return qim::fail("Recurrence start is out of range");
  const date::hh_mm_ss time(start - day);
  // BYMONTH is left out on purpose, as it does not choose a day. FREQ=YEARLY;BYMONTH=3,9 starting
  // on 17 May keeps its months and gains BYMONTHDAY=17.
  const bool plain = rule.by_week_no.empty() && rule.by_year_day.empty() &&
                     rule.by_month_day.empty() && rule.by_day.empty();
  if (plain && f == kYearly) {
    if (rule.by_month.empty()) rule.by_month.push_back(static_cast<std::int32_t>(unsigned(ymd.month())));
    rule.by_month_day.push_back(static_cast<std::int32_t>(unsigned(ymd.day())));
  } else if (plain && f == kMonthly) {
    rule.by_month_day.push_back(static_cast<std::int32_t>(unsigned(ymd.day())));
  } else if (plain && f == kWeekly) {
    // The ISO number runs from 1 for Monday to 7 for Sunday, so one is subtracted to get a
    // RuleWeekday.
    rule.by_day.push_back({0, static_cast<RuleWeekday>(date::weekday(day).iso_encoding() - 1)});
  }
  // These comparisons rely on larger numbers meaning longer periods. An hourly rule starting at
  // 09:30:15 gains BYMINUTE=30 and BYSECOND=15 but no BYHOUR, which would pin it to one hour a
  // day.
  if (f >= kDaily && rule.by_hour.empty()) rule.by_hour.push_back(static_cast<std::int32_t>(time.hours().count()));
  if (f >= kHourly && rule.by_minute.empty())
    rule.by_minute.push_back(static_cast<std::int32_t>(time.minutes().count()));
  if (f >= kMinutely && rule.by_second.empty())
    rule.by_second.push_back(static_cast<std::int32_t>(time.seconds().count()));
  return rule;
}

// Nothing is checked here. Lists keep their order and repeated values, and an interval of 1 is
// left out because reading restores it as the default.
std::string write_recurrence_rule(const RecurrenceRule& rule) {
  std::string out = "FREQ=" + std::string(frequency_word(rule.frequency));
  if (rule.until) out += ";UNTIL=" + *rule.until;
  if (rule.count) out += ";COUNT=" + std::to_string(*rule.count);
  if (rule.interval != 1) out += ";INTERVAL=" + std::to_string(rule.interval);
  append_numbers(out, "BYSETPOS", rule.by_set_pos);
  append_numbers(out, "BYMONTH", rule.by_month);
  append_numbers(out, "BYMONTHDAY", rule.by_month_day);
  append_numbers(out, "BYWEEKNO", rule.by_week_no);
  append_numbers(out, "BYHOUR", rule.by_hour);
  append_numbers(out, "BYMINUTE", rule.by_minute);
  append_numbers(out, "BYSECOND", rule.by_second);
  append_numbers(out, "BYYEARDAY", rule.by_year_day);
  if (!rule.by_day.empty()) {
    out += ";BYDAY=";
    for (std::size_t i = 0; i < rule.by_day.size(); ++i) {
      if (i) out += ",";
      // An ordinal of 0 is left out, since "0MO" would not read back. A plus sign is not kept:
      // "+1MO" is written as "1MO".
      if (rule.by_day[i].ordinal != 0) out += std::to_string(rule.by_day[i].ordinal);
      out += weekday_code(rule.by_day[i].weekday);
    }
  }
  if (rule.week_start) out += ";WKST=" + std::string(weekday_code(*rule.week_start));
  return out;
}

}  // namespace qim_app_shared::core::horlane::rrule_text
