/*
 * Prepares and opens the editor for a new event. add_event_dialog_open checks the session, the
 * calendar lists and the writable calendars in that order, and the first one lacking ends it with
 * a message. The lists then become choices with a default, the default calendar and the requested
 * days become a draft, and both go to the editor. The draft is local at this stage: this code
 * sends nothing to the calendar service.
 */
#include "pages/event_editor/event_dialog/add_event.h"

#include <set>

#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/calendar.h"
#include "core/horlane/client_state.h"
#include "core/horlane/text.h"
#include "core/kdCore/services_silence.h"
#include "core/kdSockets/uuid.h"
#include "languages/ui_text.h"
#include "pages/event_editor/event_dialog/present_event_editor.h"
#include "pages/event_editor/event_form/repeat_rule.h"
#include "pages/event_editor/event_messages/message_dialog.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {

namespace hl = core::horlane;
namespace zi = core::horlane::zone_ids;

AddEventCalendars add_event_calendars(const hl::CalendarLists& lists) {
  AddEventCalendars out;
  std::set<std::string> seen;
  std::optional<std::size_t> primary;
  auto offer = [&](const hl::Calendar& c) {
    // The first calendar with an id wins. Own calendars are offered before shared ones, so one
    // found in both lists keeps its own entry and name.
    if (c.id.empty() || !seen.insert(c.id).second) return;
    // The size before the push is the index this calendar is about to get: if the second choice is
    // the first primary one, the default becomes 1.
    if (!primary && c.primary) primary = out.choices.size();
    out.choices.push_back({c.id, c.name.empty() ? languages::ui_text(texts::event::untitled_calendar) : c.name});
  };
  for (const auto& c : lists.own) offer(c);
  for (const auto& c : lists.shared) {
    // Lowercased first, so "Writer" passes as "writer" does; any role but these three, an empty
    // one included, leaves the calendar out.
    const std::string role = hl::ascii_lower(c.role);
    if (role == "writer" || role == "owner" || role == "admin") offer(c);
  }
  // Also 0 when there are no choices, so a caller must check for an empty list before using the
  // index.
  out.default_index = primary.value_or(0);
  return out;
}

EventDraft new_event_draft(const LocalDateTime& first, const std::optional<LocalDateTime>& last,
                           const std::string& zone_name, const CalendarChoice& calendar) {
  EventDraft d = fallback_event_draft();
  d.client_event_uuid = core::kd_sockets::uuid_v7();
  d.calendar_id = calendar.id;
  d.calendar_name = calendar.name;
  // A zone name without a known id falls back to UTC.
  d.event_zone = zi::zone_id(zone_name).value_or(zi::kUtcZone);
  // The presence of `last` decides, not its distance: a range from 5 May to 5 May becomes all-day,
  // 00:00 to 23:59, while a single day without `last` gets the hour from 9 to 10. Times carried by
  // the arguments are ignored.
  if (last) {
    d.all_day = true;
    d.start = {first.year, first.month, first.day, 0, 0};
    d.end = {last->year, last->month, last->day, 23, 59};
  } else {
    d.start = {first.year, first.month, first.day, 9, 0};
    d.end = {first.year, first.month, first.day, 10, 0};
  }
  read_repeat_rule(d, "");
  return d;
}

void add_event_dialog_open(const EditorContext& context, const OverlayHandle& overlay,
                           std::optional<LocalDateTime> first, std::optional<LocalDateTime> last) {
  const std::string title = languages::ui_text(texts::event::add_event);
  auto session = hl::snapshot_calendar_session();
  if (!session) return void(show_message_dialog(overlay, title, languages::ui_text(texts::event::horlane_is_not_ready)));
  std::optional<hl::CalendarLists> lists;
  if (context.calendar_lists) lists = context.calendar_lists(session->user_uuid);
  // The state is locked only when the lists are missing, and the temporary lock is released once
  // the condition is evaluated, before the body runs.
  if (!lists && core::kd_core::shows_offline(core::kd_core::client_state_lock().session())) {
    // Offline before the lists came: the calendars the pages show, those the
    // user may write to.
    lists = hl::CalendarLists{session->user_uuid, std::nullopt, {}, context.calendars.calendars()};
  }
  if (!lists) return void(show_message_dialog(overlay, title, languages::ui_text(texts::event::calendars_are_still_loading)));
  AddEventCalendars calendars = add_event_calendars(*lists);
  // Must precede the indexing below, as the default index 0 is valid only for a list with at least
  // one entry.
  if (calendars.choices.empty())
    return void(show_message_dialog(overlay, title, languages::ui_text(texts::event::you_need_to_create)));
  const LocalDateTime start = first.value_or(local_today());
  const std::string zone = qim::calendar_time::zone_name(context.calendars.time_zone());
  EventDraft draft = new_event_draft(start, last, zone, calendars.choices[calendars.default_index]);
  // The choices can be moved away here because the draft already holds its own copies of the
  // calendar's id and name.
  present_event_editor(context, overlay, make_shared_draft(std::move(draft)), std::move(calendars.choices),
                       std::nullopt, std::nullopt);
}

}  // namespace qim_app_shared::pages::event_editor
