#include "core/horlane/rrule_text/rule_expansion.h"

#include <libical/ical.h>

#include <memory>
#include <string>

namespace qim_app_shared::core::horlane::rrule_text {
namespace {

// Each iterator step that yields nothing kept (before `first`) still counts,
// so a far first bound cannot make the walk unbounded.
constexpr std::size_t kMaximumSteps = 4'000'000;

struct IteratorDeleter {
  void operator()(icalrecur_iterator* it) const { icalrecur_iterator_free(it); }
};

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
  date::local_seconds wall{date::local_days(ymd).time_since_epoch()};
  if (text.size() == 8) return wall + std::chrono::hours(23) + std::chrono::minutes(59) + std::chrono::seconds(59);
  const auto h = digits(text.substr(9, 2)), mi = digits(text.substr(11, 2)), s = digits(text.substr(13, 2));
  if (!h || !mi || !s || *h > 23 || *mi > 59 || *s > 60) return std::nullopt;
  return wall + std::chrono::hours(*h) + std::chrono::minutes(*mi) + std::chrono::seconds(*s);
}

}  // namespace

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
                                                    const date::time_zone& zone,
                                                    std::optional<date::sys_seconds> first,
                                                    std::optional<date::sys_seconds> last, std::size_t limit) {
  // The end is compared as an instant here: the expander sees only floating
  // times and would read a UTC end as wall-clock.
  RecurrenceRule floating = rule;
  floating.until.reset();
  const auto end = until_instant(rule, zone);
  if (rule.until && !end) return qim::fail("Invalid recurrence rule value: UNTIL=" + *rule.until);
  const std::string text = write_recurrence_rule(floating);
  const icalrecurrencetype recurrence = icalrecurrencetype_from_string(text.c_str());
  if (recurrence.freq == ICAL_NO_RECURRENCE) return qim::fail("Recurrence rule cannot be expanded: " + text);

  const auto day = date::floor<date::days>(start);
  const date::year_month_day ymd(day);
  const date::hh_mm_ss time(start - day);
  icaltimetype dtstart = icaltime_null_time();
  dtstart.year = static_cast<int>(ymd.year());
  dtstart.month = static_cast<int>(unsigned(ymd.month()));
  dtstart.day = static_cast<int>(unsigned(ymd.day()));
  dtstart.hour = static_cast<int>(time.hours().count());
  dtstart.minute = static_cast<int>(time.minutes().count());
  dtstart.second = static_cast<int>(time.seconds().count());
  dtstart.is_date = 0;
  std::unique_ptr<icalrecur_iterator, IteratorDeleter> it(icalrecur_iterator_new(recurrence, dtstart));
  if (!it) return qim::fail("Recurrence rule cannot be expanded: " + text);

  RuleOccurrences out;
  if (limit == 0) return out;
  for (std::size_t step = 0; step < kMaximumSteps; ++step) {
    const icaltimetype t = icalrecur_iterator_next(it.get());
    if (icaltime_is_null_time(t)) return out;
    const date::year_month_day d{date::year(t.year), date::month(unsigned(t.month)), date::day(unsigned(t.day))};
    const date::local_seconds wall = date::local_days(d) + std::chrono::hours(t.hour) +
                                     std::chrono::minutes(t.minute) + std::chrono::seconds(t.second);
    const auto instant = occurrence_instant(wall, zone);
    if ((end && instant > *end) || (last && instant > *last)) return out;
    if (first && instant < *first) continue;
    out.instants.push_back(instant);
    if (out.instants.size() >= limit) {
      out.limit_reached = true;
      return out;
    }
  }
  out.limit_reached = true;
  return out;
}

}  // namespace qim_app_shared::core::horlane::rrule_text
