#include "core/horlane/rrule_text/rule_expansion.h"

// Sections:
//   1. Texts and wall-clock instants
//   2. Which days of a period a rule keeps (BYMONTH … BYDAY)
//   3. The periods of a rule and the set each one yields (BYSETPOS)
//   4. The walk from the start

#include <algorithm>
#include <string>

namespace qim_app_shared::core::horlane::rrule_text {
namespace {

using date::local_days;
using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// Periods walked without an occurrence in the bounds still count, so a rule
// that never matches, or a first bound far away, ends in bounded time.
constexpr std::size_t kMaximumPeriods = 4'000'000;
constexpr int kLastYear = 9999;

// ---------------------------------------------------------------------------
// 1. Texts and wall-clock instants

std::optional<std::int32_t> digits(std::string_view s) {
  std::int32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

std::optional<date::local_seconds> wall_of(std::string_view text) {
  const auto y = digits(text.substr(0, 4)), mo = digits(text.substr(4, 2)), d = digits(text.substr(6, 2));
  if (!y || !mo || !d) return std::nullopt;
  const date::year_month_day ymd{date::year(*y), date::month(unsigned(*mo)), date::day(unsigned(*d))};
  if (!ymd.ok()) return std::nullopt;
  date::local_seconds wall{local_days(ymd).time_since_epoch()};
  if (text.size() == 8) return wall + hours(23) + minutes(59) + seconds(59);
  const auto h = digits(text.substr(9, 2)), mi = digits(text.substr(11, 2)), s = digits(text.substr(13, 2));
  if (!h || !mi || !s || *h > 23 || *mi > 59 || *s > 60) return std::nullopt;
  return wall + hours(*h) + minutes(*mi) + seconds(*s);
}

// ---------------------------------------------------------------------------
// 2. Which days of a period a rule keeps

bool contains(const std::vector<std::int32_t>& values, std::int32_t v) {
  return std::find(values.begin(), values.end(), v) != values.end();
}

// A position counted from the front (1-based) or, negative, from the back.
bool matches_position(const std::vector<std::int32_t>& values, int position, int length) {
  return contains(values, position) || contains(values, position - length - 1);
}

int weekday_index(local_days d) { return static_cast<int>(date::weekday(d).iso_encoding()) - 1; }

int month_length(date::year_month ym) { return static_cast<int>(unsigned((ym / date::last).day())); }

int year_length(date::year y) { return y.is_leap() ? 366 : 365; }

class DayFilter {
 public:
  explicit DayFilter(const RecurrenceRule& rule)
      : m_rule(rule),
        m_week_start(rule.week_start.value_or(0)),
        m_ordinals_in_month(rule.frequency == kMonthly || (rule.frequency == kYearly && !rule.by_month.empty())) {}

  bool keeps(local_days d) const {
    const date::year_month_day ymd(d);
    if (!m_rule.by_month.empty() && !contains(m_rule.by_month, static_cast<int>(unsigned(ymd.month())))) return false;
    if (!m_rule.by_week_no.empty() && !in_week_numbers(d)) return false;
    if (!m_rule.by_year_day.empty() &&
        !matches_position(m_rule.by_year_day, day_of_year(d, ymd), year_length(ymd.year())))
      return false;
    if (!m_rule.by_month_day.empty() && !matches_position(m_rule.by_month_day, static_cast<int>(unsigned(ymd.day())),
                                                          month_length(ymd.year() / ymd.month())))
      return false;
    if (!m_rule.by_day.empty() && !in_weekdays(d, ymd)) return false;
    return true;
  }

  local_days week_of(local_days d) const { return d - days((weekday_index(d) - m_week_start + 7) % 7); }

 private:
  static int day_of_year(local_days d, const date::year_month_day& ymd) {
    return static_cast<int>((d - local_days(ymd.year() / 1 / 1)).count()) + 1;
  }

  // Week 1 is the first week (starting on WKST) with at least four days in
  // the year, so the week holding 4 January.
  local_days first_week(date::year y) const { return week_of(local_days(y / 1 / 4)); }

  bool in_week_numbers(local_days d) const {
    const local_days week = week_of(d);
    const date::year owner = date::year_month_day(week + days(3)).year();
    const local_days first = first_week(owner);
    const int number = static_cast<int>((week - first).count() / 7) + 1;
    const int weeks = static_cast<int>((first_week(owner + date::years(1)) - first).count() / 7);
    return matches_position(m_rule.by_week_no, number, weeks);
  }

  bool in_weekdays(local_days d, const date::year_month_day& ymd) const {
    const int weekday = weekday_index(d);
    for (const auto& entry : m_rule.by_day) {
      if (entry.weekday != weekday) continue;
      if (entry.ordinal == 0) return true;
      // The n-th such weekday of the month (or year) from the front and back.
      const int position = m_ordinals_in_month ? static_cast<int>(unsigned(ymd.day())) : day_of_year(d, ymd);
      const int length = m_ordinals_in_month ? month_length(ymd.year() / ymd.month()) : year_length(ymd.year());
      if (entry.ordinal == (position - 1) / 7 + 1 || entry.ordinal == -((length - position) / 7 + 1)) return true;
    }
    return false;
  }

  const RecurrenceRule& m_rule;
  int m_week_start;
  bool m_ordinals_in_month;
};

// ---------------------------------------------------------------------------
// 3. The periods of a rule and the set each one yields

std::vector<std::int32_t> sorted(std::vector<std::int32_t> values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

// The values of one time field in a period: every listed value when the
// period spans the field, else the period's own value if the list allows it.
std::vector<std::int32_t> field_values(const std::vector<std::int32_t>& listed, bool spans, std::int32_t own) {
  if (spans && !listed.empty()) return listed;
  if (!spans && !listed.empty() && !contains(listed, own)) return {};
  return {own};
}

class PeriodWalk {
 public:
  PeriodWalk(const RecurrenceRule& rule, date::local_seconds start)
      : m_rule(rule),
        m_filter(rule),
        m_start(start),
        m_hours(sorted(rule.by_hour)),
        m_minutes(sorted(rule.by_minute)),
        m_seconds(sorted(rule.by_second)) {
    const local_days day = date::floor<days>(start);
    const date::year_month_day ymd(day);
    m_first_year = static_cast<int>(ymd.year());
    m_first_month = m_first_year * 12 + static_cast<int>(unsigned(ymd.month())) - 1;
    m_first_week = m_filter.week_of(day);
  }

  /// The fixed length of one period, for skipping ahead; none for months and
  /// years.
  std::optional<seconds> period_length() const {
    switch (m_rule.frequency) {
      case kWeekly:
        return days(7);
      case kDaily:
        return days(1);
      case kHourly:
        return hours(1);
      case kMinutely:
        return minutes(1);
      case kSecondly:
        return seconds(1);
      default:
        return std::nullopt;
    }
  }

  /// The period after `k`; for a frequency finer than a day whose day the
  /// BY parts refuse, the first period of a later day.
  std::int64_t next(std::int64_t k) const {
    if (m_rule.frequency >= kDaily) return k + 1;
    const local_days day = date::floor<days>(period_start(k));
    if (m_filter.keeps(day)) return k + 1;
    const seconds step = *period_length() * m_rule.interval;
    const seconds to_next_day = date::local_seconds(day + days(1)) - period_start(0);
    return std::max(k + 1, (to_next_day + step - seconds(1)) / step);
  }

  /// The wall-clock times of period `k` (counted in steps of INTERVAL) in
  /// order, after BYSETPOS; nothing once the period lies past year 9999.
  std::optional<std::vector<date::local_seconds>> period(std::int64_t k) const {
    const std::int64_t step = k * m_rule.interval;
    std::vector<local_days> candidates;
    date::local_seconds anchor{};
    switch (m_rule.frequency) {
      case kYearly: {
        const std::int64_t y = m_first_year + step;
        if (y > kLastYear) return std::nullopt;
        const date::year year(static_cast<int>(y));
        for (local_days d = local_days(year / 1 / 1); d <= local_days(year / 12 / 31); d += days(1))
          candidates.push_back(d);
        break;
      }
      case kMonthly: {
        const std::int64_t m = m_first_month + step;
        if (m / 12 > kLastYear) return std::nullopt;
        const date::year_month ym{date::year(static_cast<int>(m / 12)), date::month(static_cast<unsigned>(m % 12 + 1))};
        for (local_days d = local_days(ym / 1); d <= local_days(ym / date::last); d += days(1)) candidates.push_back(d);
        break;
      }
      case kWeekly:
        for (int i = 0; i < 7; ++i) candidates.push_back(m_first_week + days(7 * step + i));
        break;
      default:
        anchor = period_start(k);
        candidates.push_back(date::floor<days>(anchor));
        break;
    }
    if (date::year_month_day(candidates.front()).year() > date::year(kLastYear)) return std::nullopt;

    const date::hh_mm_ss own(anchor - date::floor<days>(anchor));
    const date::hh_mm_ss first(m_start - date::floor<days>(m_start));
    const bool whole_days = m_rule.frequency >= kDaily;
    // A frequency of a day or more spans every time field; a finer one spans
    // only the fields below its own unit.
    const auto hour_values =
        field_values(m_hours, whole_days, static_cast<std::int32_t>((whole_days ? first : own).hours().count()));
    const auto minute_values =
        field_values(m_minutes, m_rule.frequency >= kHourly,
                     static_cast<std::int32_t>((m_rule.frequency >= kHourly ? first : own).minutes().count()));
    const auto second_values =
        field_values(m_seconds, m_rule.frequency >= kMinutely,
                     static_cast<std::int32_t>((m_rule.frequency >= kMinutely ? first : own).seconds().count()));

    std::vector<date::local_seconds> set;
    for (local_days d : candidates) {
      if (!m_filter.keeps(d)) continue;
      for (auto h : hour_values)
        for (auto mi : minute_values)
          for (auto s : second_values)
            // A leap second has no wall-clock time of its own.
            if (s < 60) set.push_back(d + hours(h) + minutes(mi) + seconds(s));
    }
    if (m_rule.by_set_pos.empty()) return set;
    std::vector<date::local_seconds> picked;
    const auto size = static_cast<std::int64_t>(set.size());
    for (auto position : m_rule.by_set_pos) {
      const std::int64_t index = position > 0 ? position - 1 : size + position;
      if (index >= 0 && index < size) picked.push_back(set[static_cast<std::size_t>(index)]);
    }
    std::sort(picked.begin(), picked.end());
    picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
    return picked;
  }

 private:
  // The start of period `k` of a daily or finer rule.
  date::local_seconds period_start(std::int64_t k) const {
    const std::int64_t step = k * m_rule.interval;
    switch (m_rule.frequency) {
      case kDaily:
        return date::floor<days>(m_start) + days(step);
      case kHourly:
        return date::floor<hours>(m_start) + hours(step);
      case kMinutely:
        return date::floor<minutes>(m_start) + minutes(step);
      default:
        return date::floor<seconds>(m_start) + seconds(step);
    }
  }

  const RecurrenceRule& m_rule;
  DayFilter m_filter;
  date::local_seconds m_start;
  std::vector<std::int32_t> m_hours, m_minutes, m_seconds;
  int m_first_year = 0;
  int m_first_month = 0;
  local_days m_first_week{};
};

}  // namespace

// ---------------------------------------------------------------------------
// 4. The walk from the start

date::sys_seconds occurrence_instant(date::local_seconds wall, const date::time_zone& zone) {
  const auto info = zone.get_info(wall);
  // For a skipped time both offsets straddle the gap: the earlier offset
  // carries the wall-clock time forward by the gap's length.
  return date::sys_seconds{wall.time_since_epoch() - info.first.offset};
}

std::optional<date::sys_seconds> until_instant(const RecurrenceRule& rule, const date::time_zone& zone) {
  if (!rule.until) return std::nullopt;
  const std::string_view text = *rule.until;
  const auto wall = wall_of(text);
  if (!wall) return std::nullopt;
  if (text.back() == 'Z') return date::sys_seconds{wall->time_since_epoch()};
  return occurrence_instant(*wall, zone);
}

qim::Result<RuleOccurrences> expand_recurrence_rule(const RecurrenceRule& rule, date::local_seconds start,
                                                    const date::time_zone& zone, std::optional<date::sys_seconds> first,
                                                    std::optional<date::sys_seconds> last, std::size_t limit) {
  // The end is compared as an instant: a UTC end is no wall-clock time.
  const auto end = until_instant(rule, zone);
  if (rule.until && !end) return qim::fail("Invalid recurrence rule value: UNTIL=" + *rule.until);
  if (rule.frequency < kSecondly || rule.frequency > kYearly || rule.interval < 1)
    return qim::fail("Recurrence rule cannot be expanded: " + write_recurrence_rule(rule));

  RuleOccurrences out;
  if (limit == 0) return out;
  const PeriodWalk walk(rule, start);
  std::int64_t k = 0;
  // Without COUNT nothing before the first bound matters, so whole periods
  // before it are skipped; a day of slack covers any zone offset.
  if (first && !rule.count) {
    if (const auto length = walk.period_length()) {
      const auto from = zone.to_local(*first) - days(1) - date::floor<seconds>(start);
      if (from > seconds(0)) k = from / (*length * rule.interval);
    }
  }
  // A start that shows a rule's time a clock change skipped (02:30 for 01:30)
  // is that rule time's occurrence, so the rule's own time before it counts.
  const auto start_instant = occurrence_instant(start, zone);
  std::uint32_t counted = 0;
  for (std::size_t periods = 0; periods < kMaximumPeriods; ++periods, k = walk.next(k)) {
    const auto set = walk.period(k);
    if (!set) return out;
    for (const auto wall : *set) {
      const auto instant = occurrence_instant(wall, zone);
      if (wall < start && instant != start_instant) continue;
      if ((end && instant > *end) || (last && instant > *last)) return out;
      if (rule.count && counted == *rule.count) return out;
      ++counted;
      if (first && instant < *first) continue;
      out.instants.push_back(instant);
      out.walls.push_back(wall);
      if (out.instants.size() >= limit) {
        out.limit_reached = true;
        return out;
      }
    }
  }
  out.limit_reached = true;
  return out;
}

}  // namespace qim_app_shared::core::horlane::rrule_text
