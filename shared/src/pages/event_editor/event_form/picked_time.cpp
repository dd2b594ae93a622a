/*
 * Carries a time between the draft and the picker. picker_initial and picker_link take the opening
 * values from the draft, move_end_changed keeps the linked range in step while the user picks, and
 * reported_end_date reduces the result to an optional end date. apply_picked_event_time then
 * writes the pick into the draft. The rule throughout is that a chosen end date survives a new
 * start as long as it does not come before it.
 */
#include "pages/event_editor/event_form/picked_time.h"

#include <date/date.h>

namespace qim_app_shared::pages::event_editor {

namespace rr = core::horlane::rrule_text;

namespace {

bool same_date(const LocalDateTime& a, const LocalDateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool date_before(const LocalDateTime& a, const LocalDateTime& b) {
  return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

void set_date(LocalDateTime& t, const LocalDateTime& date) {
  t.year = date.year;
  t.month = date.month;
  t.day = date.day;
}

LocalDateTime date_of(const LocalDateTime& t) { return {t.year, t.month, t.day, 0, 0}; }

using Minutes = date::sys_time<std::chrono::minutes>;

// Counts minutes as if the fields were UTC, so a difference is wall-clock time and no
// daylight-saving shift enters it. The date must be a real one, which callers check first.
Minutes minutes_of(const LocalDateTime& t) {
  const date::sys_days day{date::year(t.year) / date::month(static_cast<unsigned>(t.month)) /
                           date::day(static_cast<unsigned>(t.day))};
  return day + std::chrono::hours(t.hour) + std::chrono::minutes(t.minute);
}

LocalDateTime local_of(Minutes m) {
  // Floor, not truncation, so that minutes before 1970 still land on the right day with a time of
  // day that is not negative.
  const auto day = date::floor<date::days>(m);
  const date::year_month_day ymd{day};
  const date::hh_mm_ss<std::chrono::minutes> time{m - day};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(time.hours().count()),
          static_cast<int>(time.minutes().count())};
}

/// How long the event lasts as the form holds it; none when either end is not
/// a real date-time or the end comes first.
std::optional<std::chrono::minutes> duration_of(const LocalDateTime& start, const LocalDateTime& end) {
  // Equal ends are allowed and give a duration of zero, which is not the same as none.
  if (!rr::is_valid(start) || !rr::is_valid(end) || end < start) return std::nullopt;
  return minutes_of(end) - minutes_of(start);
}

}  // namespace

std::string field_text(const LocalDateTime& t, bool date_only) {
  const std::string text = rr::format_field_text(t);
  // The last six characters are the space and the time, as in " 12:30".
  return date_only ? text.substr(0, text.size() - 6) : text;
}

LinkRange picker_link(const EventDraft& d) {
  LinkRange range{date_of(d.start), std::nullopt};
  // The range has an end only if the user chose one that is a real date and not before the start;
  // otherwise the start stands alone.
  if (d.end_date_chosen && rr::is_valid_date(d.end) && !date_before(d.end, d.start)) range.end = date_of(d.end);
  return range;
}

LocalDateTime picker_initial(const EventDraft& d, TimeRole role, bool fixed_times) {
  LocalDateTime t = role == TimeRole::Start ? d.start : d.end;
  if (fixed_times) {
    t.hour = role == TimeRole::Start ? 0 : 23;
    t.minute = role == TimeRole::Start ? 0 : 59;
  }
  return t;
}

// Unticked, the end the picker opened with is kept while it is not before the pick. If that was 25
// June, picking the 20th leaves the 25th, and picking the 28th moves the end to the 28th.
void move_end_changed(LinkRange& range, const LocalDateTime& picked, bool ticked,
                      const std::optional<LocalDateTime>& opened_end) {
  range.start = date_of(picked);
  if (ticked || !opened_end || date_before(*opened_end, picked)) {
    range.end = date_of(picked);
  } else {
    range.end = date_of(*opened_end);
  }
}

std::optional<LocalDateTime> reported_end_date(TimeRole role, bool move_end_ticked, const LocalDateTime& picked,
                                               const LinkRange& range) {
  // Picking the end reports no separate end date, since the pick itself is the end.
  if (role != TimeRole::Start) return std::nullopt;
  if (move_end_ticked) {
    if (!rr::is_valid_date(picked)) return std::nullopt;
    return date_of(picked);
  }
  return range.end;
}

void apply_picked_event_time(EventDraft& d, const LocalDateTime& picked, const std::optional<LocalDateTime>& end_date,
                             TimeRole role, bool fixed_times) {
  if (role == TimeRole::Start) {
    // Measured before d.start is overwritten, as the old length is lost afterwards. An event from
    // 10:00 to 11:30 moved to 14:00 then ends at 15:30.
    const auto duration = fixed_times ? std::nullopt : duration_of(d.start, d.end);
    d.start = picked;
    if (fixed_times) d.start.hour = d.start.minute = 0;
    // Moving the start of a timed event moves the whole event: the end keeps
    // its distance unless the user chose an end that still follows the start.
    if (duration && rr::is_valid(d.start)) {
      const LocalDateTime kept = local_of(minutes_of(d.start) + *duration);
      // The picker supplies just the date of the end; its hour and minute stay those of the form.
      const LocalDateTime chosen = end_date ? LocalDateTime{end_date->year, end_date->month, end_date->day,
                                                            d.end.hour, d.end.minute}
                                            : d.end;
      // Both outcomes are at or after the new start, so the return below can skip the final
      // checks.
      d.end = d.end_date_chosen && rr::is_valid(chosen) && !(chosen < d.start) ? chosen : kept;
      return;
    }
    // Reached with fixed times, or when the old duration or the new start is unusable. The end
    // goes to the start's date unless a later chosen one holds: with fixed times, an unchosen end
    // of 22 June becomes the 24th when the start moves there.
    LocalDateTime new_end_date = date_of(d.start);
    if (d.end_date_chosen) {
      const LocalDateTime in_force = end_date ? *end_date : date_of(d.end);
      if (date_before(new_end_date, in_force)) new_end_date = date_of(in_force);
    }
    if (!same_date(d.end, new_end_date)) {
      set_date(d.end, new_end_date);
      if (fixed_times) {
        d.end.hour = 23;
        d.end.minute = 59;
      }
    }
  } else {
    d.end = picked;
    if (fixed_times) {
      d.end.hour = 23;
      d.end.minute = 59;
    }
    // Picking the end is choosing it: a later start change keeps it.
    d.end_date_chosen = true;
  }
  if (rr::is_valid_date(d.start) && rr::is_valid_date(d.end)) {
    // The date is corrected before the time, because the second check needs equal dates. With a
    // start of 20 June 10:00, an end picked as 18 June 09:00 becomes 20 June 09:00 and then 10:00.
    // Fixed times skip the second step and keep 23:59.
    if (date_before(d.end, d.start)) set_date(d.end, d.start);
    if (!fixed_times && same_date(d.start, d.end) &&
        std::tie(d.end.hour, d.end.minute) < std::tie(d.start.hour, d.start.minute)) {
      d.end.hour = d.start.hour;
      d.end.minute = d.start.minute;
    }
  }
}

}  // namespace qim_app_shared::pages::event_editor
