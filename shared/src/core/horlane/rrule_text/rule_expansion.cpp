#include "core/horlane/rrule_text/rule_expansion.h"

// Sections:
//   1. Texts and wall-clock instants
//   2. Which days of a period a rule keeps (BYMONTH … BYDAY)
//   3. The periods of a rule and the set each one yields (BYSETPOS)
//   4. The walk from the start

#include <algorithm>
#include <numeric>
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
// The calendar repeats itself, weekdays included, every 400 years.
constexpr std::int64_t kCycleYears = 400, kCycleMonths = 4800, kCycleWeeks = 20871, kCycleDays = 146097;
constexpr std::int64_t kDaySeconds = 86400;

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

  /// The first day after `d` that BYMONTH and BYMONTHDAY allow (months left
  /// out are passed over whole), or a year on when none within a year does.
  local_days next_candidate_day(local_days d) const {
    local_days x = d + days(1);
    if (m_rule.by_month.empty() && m_rule.by_month_day.empty()) return x;
    const local_days until = x + days(366);
    while (x < until) {
      const date::year_month_day ymd(x);
      if (!m_rule.by_month.empty() && !contains(m_rule.by_month, static_cast<int>(unsigned(ymd.month())))) {
        x = local_days((ymd.year() / ymd.month() + date::months(1)) / 1);
        continue;
      }
      if (m_rule.by_month_day.empty()) return x;
      // The earliest listed day of this month from x's on, else the next month.
      const int length = month_length(ymd.year() / ymd.month()), today = static_cast<int>(unsigned(ymd.day()));
      int found = 0;
      for (auto v : m_rule.by_month_day) {
        const int position = v > 0 ? v : length + v + 1;
        if (position >= today && position <= length && (found == 0 || position < found)) found = position;
      }
      if (found != 0) return x + days(found - today);
      x = local_days((ymd.year() / ymd.month() + date::months(1)) / 1);
    }
    return x;
  }

  /// How many days pass before the days this filter keeps repeat: a week
  /// when it asks for plain weekdays alone, else the calendar's cycle.
  std::int64_t cycle_days() const {
    const bool weekdays_only = m_rule.by_month.empty() && m_rule.by_month_day.empty() && m_rule.by_year_day.empty() &&
                               m_rule.by_week_no.empty() &&
                               std::all_of(m_rule.by_day.begin(), m_rule.by_day.end(),
                                           [](const WeekdayOrdinal& w) { return w.ordinal == 0; });
    return weekdays_only ? 7 : kCycleDays;
  }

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
    if (m_rule.frequency < kDaily) find_reachable_times();
  }

  /// Whether the time fields alone rule out every period: a leap second as
  /// the only second, or a rule finer than a day whose periods never start
  /// at a time of day its lists allow (INTERVAL steps past them all).
  bool never_matches() const {
    if (!m_seconds.empty() && m_seconds.front() >= 60) return true;
    return m_rule.frequency < kDaily && m_never_reached;
  }

  /// How many periods (of INTERVAL steps) pass before the periods' days,
  /// weekdays and times repeat: a run of that many empty periods proves
  /// every later one empty too.
  std::int64_t cycle_periods() const {
    const std::int64_t interval = m_rule.interval;
    switch (m_rule.frequency) {
      case kYearly:
        return kCycleYears / std::gcd(interval, kCycleYears);
      case kMonthly:
        return kCycleMonths / std::gcd(interval, kCycleMonths);
      case kWeekly: {
        const std::int64_t weeks = m_filter.cycle_days() == 7 ? 1 : kCycleWeeks;
        return weeks / std::gcd(interval, weeks);
      }
      case kDaily:
        return m_filter.cycle_days() / std::gcd(interval, m_filter.cycle_days());
      default: {
        const std::int64_t cycle = m_filter.cycle_days() * kDaySeconds;
        return cycle / std::gcd(step_seconds(), cycle);
      }
    }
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
    if (m_rule.frequency == kWeekly || m_rule.frequency == kMonthly) return next_coarse(k);
    if (m_rule.frequency > kDaily) return k + 1;
    const local_days day = date::floor<days>(period_start(k));
    const std::int64_t step = step_seconds();
    if (m_filter.keeps(day) && reached_on(day)) {
      if (m_allowed.empty()) return k + 1;
      // The next period of the day that starts at an allowed time.
      const date::local_seconds after = period_start(k + 1);
      if (date::floor<days>(after) != day) return k + 1;
      const std::int64_t at = (after - date::local_seconds(day)).count();
      for (auto it = std::lower_bound(m_allowed.begin(), m_allowed.end(), at); it != m_allowed.end(); ++it) {
        if ((*it - at) % step == 0) return k + 1 + (*it - at) / step;
      }
    }
    // The first period that starts on a later day BYMONTH and BYMONTHDAY allow.
    const seconds to_next_day = date::local_seconds(m_filter.next_candidate_day(day)) - period_start(0);
    return std::max(k + 1, (to_next_day.count() + step - 1) / step);
  }

  /// The next week or month that holds a day BYMONTH and BYMONTHDAY allow.
  std::int64_t next_coarse(std::int64_t k) const {
    if (m_rule.by_month.empty()) return k + 1;
    const std::int64_t interval = m_rule.interval;
    if (m_rule.frequency == kMonthly) {
      std::int64_t m = m_first_month + (k + 1) * interval;
      // Twelve steps reach every month the interval reaches at all.
      for (int i = 0; i < 12 && !contains(m_rule.by_month, static_cast<int>(m % 12 + 1)); ++i) m += interval;
      return (m - m_first_month) / interval;
    }
    const local_days week = m_first_week + days(7 * (k + 1) * interval);
    const date::year_month_day first(week), last(week + days(6));
    if (contains(m_rule.by_month, static_cast<int>(unsigned(first.month()))) ||
        contains(m_rule.by_month, static_cast<int>(unsigned(last.month()))))
      return k + 1;
    const local_days target = m_filter.week_of(m_filter.next_candidate_day(week + days(6)));
    const std::int64_t weeks = (target - m_first_week).count() / 7;
    return std::max(k + 1, (weeks + interval - 1) / interval);
  }

  /// Whether period `k` of a daily or finer rule lies on a day the BY parts
  /// refuse or that none of its allowed times reach: it yields nothing.
  bool refuses_day_of(std::int64_t k) const {
    if (m_rule.frequency > kDaily) return false;
    const local_days day = date::floor<days>(period_start(k));
    return !m_filter.keeps(day) || !reached_on(day);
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
        if (!m_rule.by_year_day.empty()) {
          // Only the listed days of the year can be kept.
          const int length = year_length(year);
          for (auto n : m_rule.by_year_day) {
            const int index = n > 0 ? n - 1 : length + n;
            if (index >= 0 && index < length) candidates.push_back(local_days(year / 1 / 1) + days(index));
          }
          std::sort(candidates.begin(), candidates.end());
          candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
          if (candidates.empty()) return std::vector<date::local_seconds>{};
          break;
        }
        for (unsigned month = 1; month <= 12; ++month) {
          // Only the listed months' days can be kept.
          if (!m_rule.by_month.empty() && !contains(m_rule.by_month, static_cast<int>(month))) continue;
          const date::year_month ym = year / date::month(month);
          for (local_days d = local_days(ym / 1); d <= local_days(ym / date::last); d += days(1)) candidates.push_back(d);
        }
        if (candidates.empty()) return std::vector<date::local_seconds>{};
        break;
      }
      case kMonthly: {
        const std::int64_t m = m_first_month + step;
        if (m / 12 > kLastYear) return std::nullopt;
        const date::year_month ym{date::year(static_cast<int>(m / 12)), date::month(static_cast<unsigned>(m % 12 + 1))};
        if (!m_rule.by_month.empty() && !contains(m_rule.by_month, static_cast<int>(unsigned(ym.month()))))
          return std::vector<date::local_seconds>{};
        if (!m_rule.by_month_day.empty()) {
          // Only the listed days of the month can be kept.
          const int length = month_length(ym);
          for (auto v : m_rule.by_month_day) {
            const int position = v > 0 ? v : length + v + 1;
            if (position >= 1 && position <= length) candidates.push_back(local_days(ym / 1) + days(position - 1));
          }
          std::sort(candidates.begin(), candidates.end());
          candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
          if (candidates.empty()) return std::vector<date::local_seconds>{};
          break;
        }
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

  // The length of INTERVAL periods of a daily or finer rule, in seconds.
  std::int64_t step_seconds() const {
    const std::int64_t unit = m_rule.frequency == kDaily    ? kDaySeconds
                              : m_rule.frequency == kHourly ? 3600
                              : m_rule.frequency == kMinutely ? 60
                                                              : 1;
    return unit * m_rule.interval;
  }

  // A period of a rule finer than a day yields times only when the time of
  // day it starts at has its own hour (and for finer rules its own minute
  // and second) in the lists. Periods start at the first one plus whole
  // steps, so on any one day their times of day share one remainder by the
  // step. Which remainders an allowed time has is worked out once; a day
  // whose remainder has none is passed over without walking its periods,
  // and a rule for which no day has one never matches.
  void find_reachable_times() {
    const std::int64_t step = step_seconds();
    const std::int64_t first = (period_start(0) - date::floor<days>(period_start(0))).count();
    const std::int64_t common = std::gcd(step, kDaySeconds);
    // Days only differ in their remainder when a day holds several periods.
    if (step < kDaySeconds) m_reachable.assign(static_cast<std::size_t>(step), false);
    const auto values = [](const std::vector<std::int32_t>& listed, int count) {
      std::vector<std::int32_t> out;
      for (int v = 0; v < count; ++v) {
        if (listed.empty() || contains(listed, v)) out.push_back(v);
      }
      return out;
    };
    // Every period start is allowed when no list limits the rule's own fields.
    if (m_hours.empty() && (m_rule.frequency >= kHourly || m_minutes.empty()) &&
        (m_rule.frequency >= kMinutely || m_seconds.empty())) {
      m_reachable.clear();
      return;
    }
    const auto hours_of_day = values(m_hours, 24);
    const auto minutes_of_hour = m_rule.frequency < kHourly ? values(m_minutes, 60) : std::vector<std::int32_t>{0};
    const auto seconds_of_minute = m_rule.frequency < kMinutely ? values(m_seconds, 60) : std::vector<std::int32_t>{0};
    m_never_reached = true;
    for (auto h : hours_of_day)
      for (auto mi : minutes_of_hour)
        for (auto sec : seconds_of_minute) {
          const std::int64_t at = h * 3600 + mi * 60 + sec;
          if ((at - first) % common == 0) m_never_reached = false;
          if (!m_reachable.empty()) {
            m_reachable[static_cast<std::size_t>(at % step)] = true;
            m_allowed.push_back(at);  // in order: hours, minutes and seconds ascend
          }
        }
  }

  // Whether a period starting on `day` can start at an allowed time of day.
  bool reached_on(local_days day) const {
    if (m_rule.frequency >= kDaily || m_reachable.empty()) return true;
    const std::int64_t step = step_seconds();
    // Periods on `day` start at times of day t with t ≡ start - day (mod step).
    const std::int64_t offset = (period_start(0) - date::local_seconds(day)).count();
    return m_reachable[static_cast<std::size_t>(((offset % step) + step) % step)];
  }

  const RecurrenceRule& m_rule;
  DayFilter m_filter;
  date::local_seconds m_start;
  std::vector<std::int32_t> m_hours, m_minutes, m_seconds;
  int m_first_year = 0;
  int m_first_month = 0;
  local_days m_first_week{};
  std::vector<bool> m_reachable;  // by remainder of a time of day by the step
  std::vector<std::int64_t> m_allowed;  // allowed period starts' times of day, when a day holds several periods
  bool m_never_reached = false;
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
  if (walk.never_matches()) return out;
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
  // Periods from `barren_since` on have all been empty; once they make up a
  // whole cycle of the calendar, no later period yields anything either.
  const std::int64_t cycle = walk.cycle_periods();
  std::int64_t barren_since = k;
  for (std::size_t periods = 0; periods < kMaximumPeriods; ++periods) {
    // A refused day's period is known empty without working it out.
    const auto set = walk.refuses_day_of(k) ? std::optional(std::vector<date::local_seconds>{}) : walk.period(k);
    if (!set) return out;
    const std::int64_t after = walk.next(k);
    if (!set->empty()) {
      barren_since = after;
    } else if (after - barren_since >= cycle) {
      return out;
    }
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
    k = after;
  }
  out.limit_reached = true;
  return out;
}

}  // namespace qim_app_shared::core::horlane::rrule_text
