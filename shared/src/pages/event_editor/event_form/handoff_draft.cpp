/*
 * Turns a handed-over event into a filled form, starting from the fallback draft and overwriting
 * it. The calendar name and choices come first, then the zone, then start and end by the kind of
 * event, and last the plain fields and the repeat rule. Local times given by the row win over its
 * instants, which are converted in the display zone. A series without a known zone, or an instant
 * that cannot be converted, ends the hand-off with an error instead of a form.
 */
#include "pages/event_editor/event_form/handoff_draft.h"

#include <chrono>

#include <date/date.h>

#include "base/unicode_space.h"
#include "core/horlane/calendar.h"
#include "core/horlane/event.h"
#include "core/horlane/rrule_text/rule_text.h"
#include "core/horlane/text.h"
#include "core/kdSockets/uuid.h"
#include "languages/ui_text.h"
#include "pages/event_editor/event_form/repeat_rule.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {

namespace hl = core::horlane;
namespace rr = core::horlane::rrule_text;
namespace zi = core::horlane::zone_ids;

namespace {

// Reads a text such as 2026-06-20T12:30:15 by passing "2026-06-20 12:30" to the field parser. The
// seconds must be 00 to 59 but are then dropped, as the form holds minutes. Any other shape gives
// none, and the caller falls back to the instant.
std::optional<LocalDateTime> read_local_text(const std::string& text) {
  // "%Y-%m-%dT%H:%M:%S"
  if (text.size() != 19 || text[10] != 'T' || text[13] != ':' || text[16] != ':') return std::nullopt;
  auto t = rr::read_field_text(text.substr(0, 10) + " " + text.substr(11, 5));
  if (!t) return std::nullopt;
  // Both characters must be digits before std::stoi sees them, as it throws on text that is not a
  // number.
  for (std::size_t i : {17u, 18u})
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  if (std::stoi(text.substr(17, 2)) > 59) return std::nullopt;
  return t;
}

std::optional<LocalDateTime> day_of(const std::optional<std::chrono::year_month_day>& date) {
  if (!date) return std::nullopt;
  return LocalDateTime{static_cast<int>(date->year()), static_cast<int>(unsigned(date->month())),
                       static_cast<int>(unsigned(date->day())), 0, 0};
}

// Steps back through a day count, so month and year borders come out right: 2026-03-01 gives
// 2026-02-28. The result is at 00:00.
std::optional<LocalDateTime> day_before(const LocalDateTime& t) {
  const date::year_month_day ymd(date::year(t.year), date::month(static_cast<unsigned>(t.month)),
                                 date::day(static_cast<unsigned>(t.day)));
  const date::year_month_day before{date::sys_days(ymd) - date::days(1)};
  if (!before.ok()) return std::nullopt;
  return LocalDateTime{static_cast<int>(before.year()), static_cast<int>(unsigned(before.month())),
                       static_cast<int>(unsigned(before.day())), 0, 0};
}

}  // namespace

qim::Result<HandoffForm> draft_from_handoff(const HandoffInput& input) {
  const hl::Event& e = input.context.event.event();
  HandoffForm form;
  EventDraft& d = form.draft;
  d = fallback_event_draft();
  const std::string& calendar_id = e.calendar_id;

  // Calendar name and the choices offered.
  const std::vector<hl::Calendar>& candidates = input.candidates;
  std::optional<std::string> name;
  // The first candidate with the id gives the name; later duplicates are ignored.
  for (const auto& candidate : candidates)
    if (!name && candidate.id == calendar_id) name = candidate.name;
  if (!name)
    name = input.store_calendar ? input.store_calendar->name
                                : std::string(languages::ui_text(texts::event::calendar));
  for (const auto& candidate : candidates) form.choices.push_back({candidate.id, candidate.name});
  // The event's own calendar stands in when there are no candidates, so the form has at least one
  // choice.
  if (form.choices.empty()) form.choices.push_back({calendar_id, *name});

  // The name and the id fall back to UTC together, so instants are converted in the same zone that
  // the draft records.
  const std::string display_zone = zi::zone_id(input.display_zone) ? input.display_zone : std::string("UTC");
  d.event_zone = zi::zone_id(display_zone).value_or(zi::kUtcZone);

  const std::string& kind = e.kind;
  const bool special_day = kind == "special_day";
  const bool series = !special_day && kind == "recurrence_master";

  const std::int64_t start_ms = e.start_ms.value_or(0);
  // An event without an end is treated as ending at its start.
  const std::int64_t end_ms = e.end_ms.value_or(start_ms);
  // A local time the row gives, else the instant in the display zone. An
  // instant outside the date range cannot be edited safely: opening the
  // editor on another time would move the event when saved.
  auto local_or = [&](std::optional<LocalDateTime> given, std::int64_t ms) -> qim::Result<LocalDateTime> {
    if (given) return *given;
    auto local = rr::utc_ms_to_local(ms, display_zone);
    if (!local) return qim::fail(languages::ui_text(texts::calendar_views::selected_date_time_is));
    return *local;
  };

  std::optional<LocalDateTime> given_start, given_end;
  std::int64_t fallback_end_ms = end_ms;
  if (series) {
    const auto frame_id = zi::zone_id(qim::trim_unicode_space(e.zone));
    if (!frame_id) return qim::fail(languages::ui_text(texts::program::this_recurrence_master_has));
    // Both fields start out equal, so a later change of frame_zone can be told from the original.
    d.frame_zone = d.original_frame_zone = *frame_id;
    d.recurring_series = true;
    given_start = read_local_text(e.local_start);
    given_end = read_local_text(e.local_end);
  } else if (special_day) {
    d.special_day = true;
    // A special day counts as a series unless the edit is for this one occurrence; without an
    // occurrence it is a single day.
    d.recurring_series = input.context.occurrence.has_value() &&
                         input.context.occurrence->edit_scope != EditScope::This;
    given_start = day_of(e.first_date);
    // The row's end date is the day after the last one: 2026-06-21 becomes 2026-06-20 in the form.
    if (auto after_last = day_of(e.end_date)) given_end = day_before(*after_last);
  } else if (e.all_day) {
    // One millisecond less turns midnight at the start of 21 June into 23:59 on 20 June, the last
    // day the event covers.
    fallback_end_ms = end_ms - 1;  // an all-day end is exclusive
  }
  auto start = local_or(given_start, start_ms);
  if (!start) return tl::unexpected(start.error());
  auto end = local_or(given_end, fallback_end_ms);
  if (!end) return tl::unexpected(end.error());
  d.start = *start;
  d.end = *end;

  d.client_event_uuid = core::kd_sockets::uuid_v7();
  d.title = e.title;
  d.description = e.description;
  d.location = e.location;
  d.event_id = e.id;
  d.carried_text = e.version;
  d.calendar_id = calendar_id;
  d.calendar_name = *name;
  d.all_day = special_day || e.all_day;
  d.free = e.availability == hl::Availability::Free;
  d.occurrence = input.context.occurrence;
  // Events that are neither a series nor a special day pass an empty rule, whatever the row holds.
  read_repeat_rule(d, series || special_day ? e.repeat_rule : std::string());
  return form;
}

}  // namespace qim_app_shared::pages::event_editor
