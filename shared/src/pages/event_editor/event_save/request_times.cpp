/*
 * Turns the form's wall-clock fields into the instants and texts of an event request. Two kinds of
 * arithmetic are kept apart: conversions between zones go through UTC milliseconds, while moving
 * by days or minutes counts on the plain calendar with no zone, so clock times survive a change of
 * summer time. Fields are checked before any calendar arithmetic, since the small helpers check
 * nothing. Failures come back as a Result whose message is mostly a translated sentence.
 */
#include "pages/event_editor/event_save/request_times.h"

#include <chrono>
#include <cstdio>

#include <date/date.h>
#include <nlohmann/json.hpp>

#include "languages/ui_text.h"
#include "base/unicode_space.h"
#include "core/horlane/rrule_text/rule_text.h"
#include "core/kdSockets/outside_json.h"
#include "pages/event_editor/event_form/form_zone.h"
#include "pages/event_editor/event_form/repeat_rule.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {

namespace rr = core::horlane::rrule_text;

namespace {

// Does no range check; fields must already have passed is_valid or is_valid_date.
date::year_month_day ymd_of(const LocalDateTime& t) {
  return date::year_month_day{date::year{t.year}, date::month{static_cast<unsigned>(t.month)},
                              date::day{static_cast<unsigned>(t.day)}};
}

// Floors to the day instead of cutting towards zero, so the time of day is not negative before
// 1970: minute -1 becomes 1969-12-31 23:59.
LocalDateTime from_minutes(date::sys_time<std::chrono::minutes> t) {
  const auto day = date::floor<date::days>(t);
  const date::year_month_day ymd{day};
  const auto minutes = (t - day).count();
  return {static_cast<std::int32_t>(int(ymd.year())), static_cast<std::int32_t>(unsigned(ymd.month())),
          static_cast<std::int32_t>(unsigned(ymd.day())), static_cast<std::int32_t>(minutes / 60),
          static_cast<std::int32_t>(minutes % 60)};
}

// Counts the fields as if they were UTC. The result serves for adding and subtracting wall-clock
// time and is not the event's real instant.
date::sys_time<std::chrono::minutes> minutes_of(const LocalDateTime& t) {
  return date::sys_days{ymd_of(t)} + std::chrono::hours{t.hour} + std::chrono::minutes{t.minute};
}

std::string request_text(const LocalDateTime& t, bool with_time) {
  char buffer[32];
  if (with_time) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:00", t.year, t.month, t.day, t.hour, t.minute);
  } else {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", t.year, t.month, t.day);
  }
  return buffer;
}

}  // namespace

// The length is measured between instants, not between fields: in Berlin on 26 October 2025, 02:30
// to 04:00 lasts two and a half hours, because the clock goes back in between. The start is
// resolved first, so its error is the one reported when both ends are bad.
qim::Result<std::pair<std::int64_t, std::int64_t>> resolve_event_span(const EventDraft& draft) {
  const ZoneId zone = form_time_zone(draft);
  auto start = until_local_to_utc_ms(draft.start, zone);
  if (!start) return tl::unexpected(start.error());
  LocalDateTime end_fields = draft.end;
  if (draft.all_day) {
    // A day's last minute ends at the next midnight. Fields that are not a
    // real time are refused rather than replaced by the current time.
    if (!rr::is_valid(draft.end)) return qim::fail(languages::ui_text(texts::calendar_views::selected_date_time_is));
    // An end of 12 May 23:59 becomes 13 May 00:00, which makes a single day in UTC exactly
    // 86,400,000 ms long.
    end_fields = from_minutes(minutes_of(draft.end) + std::chrono::minutes{1});
  }
  auto end = until_local_to_utc_ms(end_fields, zone);
  if (!end) return tl::unexpected(end.error());
  if (*end <= *start) return qim::fail(languages::ui_text(texts::calendar_views::end_date_time_must));
  return std::pair{*start, *end};
}

std::string event_title_or_default(std::string_view title) {
  const std::string_view kept = qim::trim_unicode_space(title);
  return kept.empty() ? languages::ui_text(texts::calendar_views::new_event) : std::string(kept);
}

std::optional<LocalDateTime> next_day_start(const LocalDateTime& fields) {
  if (!rr::is_valid_date(fields)) return std::nullopt;
  LocalDateTime day{fields.year, fields.month, fields.day, 0, 0};
  LocalDateTime next = from_minutes(minutes_of(day) + date::days{1});
  // If the following day falls outside the dates is_valid_date accepts, the given day's own
  // midnight is returned.
  return rr::is_valid_date(next) ? next : day;
}

// All-day times are never converted between zones, because a shift of even one hour could move
// them to another date.
qim::Result<std::string> local_time_text_in_zone(const LocalDateTime& fields, ZoneId source, ZoneId target,
                                                 bool all_day, bool is_end) {
  LocalDateTime chosen = fields;
  if (all_day) {
    if (is_end) {
      auto next = next_day_start(fields);
      if (!next) return qim::fail(languages::ui_text(texts::calendar_views::selected_date_time_is));
      chosen = *next;
    } else {
      chosen.hour = chosen.minute = 0;
    }
  }
  if (!rr::is_valid(chosen)) return qim::fail(languages::ui_text(texts::calendar_views::selected_date_time_is));
  // Nothing to convert, so the fields are written out as chosen. Otherwise they go through UTC:
  // 09:00 on 1 July in Berlin becomes 07:00 in UTC.
  if (source == target || all_day) return request_text(chosen, true);
  auto instant = until_local_to_utc_ms(chosen, source);
  if (!instant) return tl::unexpected(instant.error());
  auto shown = rr::utc_ms_to_local(*instant, zone_name_or_utc(target));
  if (!shown) return qim::fail(languages::ui_text(texts::calendar_views::selected_date_time_is));
  return request_text(*shown, true);
}

qim::Result<std::string> special_day_date_text(const LocalDateTime& fields) {
  if (!rr::is_valid_date(fields)) return qim::fail(languages::ui_text(texts::calendar_views::special_day_date_is));
  return request_text(fields, false);
}

// The extra %c catches trailing characters, as it raises the count of fields read above the wanted
// one. The exact length catches short forms: "2025-6-1" also yields three numbers but has 8
// characters, not 10. Seconds must lie in 0 to 59 and are not kept.
qim::Result<LocalDateTime> parse_recurrence_date(bool date_only, std::string_view text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  const std::string copy(date_only ? text.substr(0, text.find('T')) : text);
  const int read = date_only ? std::sscanf(copy.c_str(), "%4d-%2d-%2d%c", &y, &mo, &d, &tail)
                             : std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
  const int wanted = date_only ? 3 : 6;
  LocalDateTime t{y, mo, d, h, mi};
  if (read != wanted || copy.size() != (date_only ? 10u : 19u) || s < 0 || s > 59 || !rr::is_valid(t)) {
    return qim::fail("Failed to parse recurrence date \"" + copy + "\"");
  }
  return t;
}

// The order of the checks matters to the caller: a stopped series answers with an empty text
// before anything is parsed, both starts must parse even when there is no list, and a missing list
// then gives "[]".
qim::Result<std::string> shift_explicit_recurrence_dates(const EventDraft& draft, std::string_view selected_start,
                                                         std::string_view new_start,
                                                         const std::optional<std::string>& list) {
  if (draft.repeat_edited && draft.frequency == rr::kNever && draft.occurrence &&
      draft.occurrence->edit_scope != EditScope::This) {
    return std::string();
  }
  const bool date_only = draft.special_day;
  auto selected = parse_recurrence_date(date_only, selected_start);
  if (!selected) return tl::unexpected(selected.error());
  auto moved_to = parse_recurrence_date(date_only, new_start);
  if (!moved_to) return tl::unexpected(moved_to.error());
  if (!list) return std::string("[]");
  // A wall-clock distance, possibly negative: from 09:00 to 10:30 is 90 minutes for every date,
  // whichever side of a clock change it lies on.
  const auto shift = minutes_of(*moved_to) - minutes_of(*selected);
  const auto parsed = core::kd_sockets::parse_outside_json(*list);
  if (!parsed.is_array()) return qim::fail("Explicit recurrence dates are not a JSON array of texts");
  nlohmann::json kept = nlohmann::json::array();
  for (const auto& item : parsed) {
    if (!item.is_string()) return qim::fail("Explicit recurrence dates are not a JSON array of texts");
    auto value = parse_recurrence_date(date_only, item.get<std::string>());
    if (!value) return tl::unexpected(value.error());
    // Compared before moving, so the selected date itself stays in even when it moves to an
    // earlier time.
    if (*value < *selected) continue;
    const LocalDateTime moved = from_minutes(minutes_of(*value) + shift);
    if (!rr::is_valid(moved)) return qim::fail("Recurrence date is out of range");
    kept.push_back(request_text(moved, !date_only));
    // Counts kept dates alone; those before the split do not use up the limit. Exactly 10,000
    // pass, and the next one fails the whole list.
    if (kept.size() > kMaxExplicitDates) return qim::fail("Too many explicit recurrence dates");
  }
  return kept.dump();
}

}  // namespace qim_app_shared::pages::event_editor
