/*
 * Decides what follows a request to edit or add an external event. The calendar is looked up first
 * and must be writable; an existing event is then read from the store and routed to the scope
 * chooser, a load or the form. Without an event id, a new event goes straight to the form. Each
 * refusal shows a message and ends the call before a later step begins.
 */
#include <chrono>

#include <date/tz.h>
#include <nlohmann/json.hpp>

#include "external_calendars/stored_events.h"
#include "core/kdSockets/outside_json.h"
#include "languages/ui_text.h"
#include "shell/dialogs/external_event_editor/editor_times.h"
#include "shell/dialogs/external_event_editor/event_message.h"
#include "shell/dialogs/external_event_editor/external_event_editor.h"
#include "shell/dialogs/external_event_editor/new_event_times.h"
#include "shell/dialogs/external_event_editor/scope_chooser.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

namespace ec = external_calendars;
using nlohmann::json;

namespace {

enum class NextStep { Chooser, Load, Form };

// A device event is never sent to Load: a true `recurring` leads to the chooser, anything else to
// the form. For other sources a non-empty recurringEventId leads to the chooser and the rest to
// Load. Unreadable JSON is not an object, so it ends as Form for a device calendar and as Load
// otherwise.
NextStep step_for(const ExternalCalendar& calendar, const ExternalEvent& event) {
  const json document = core::kd_sockets::parse_outside_json(event.source_json);
  if (calendar.source == ec::ExternalCalendarSource::Device) {
    const auto recurring = document.is_object() ? document.find("recurring") : document.end();
    const bool repeats = document.is_object() && recurring != document.end() && recurring->is_boolean() &&
                         recurring->get<bool>();
    return repeats ? NextStep::Chooser : NextStep::Form;
  }
  const auto series = document.is_object() ? document.find("recurringEventId") : document.end();
  const bool occurrence = document.is_object() && series != document.end() && series->is_string() &&
                          !series->get_ref<const std::string&>().empty();
  return occurrence ? NextStep::Chooser : NextStep::Load;
}

}  // namespace

void ExternalEventEditor::open(const ExternalEditorContext& context, const OverlayHandle& overlay,
                               const std::string& calendar_id, const std::optional<std::string>& event_id,
                               const EditorDay& day, DialogPlace place) {
  auto store = ec::ExternalCalendarStore::open(*context.stores);
  if (!store) return show_event_message(overlay, store.error().message);
  auto found = store->find_calendar(calendar_id);
  if (!found) return show_event_message(overlay, found.error().message);
  // Two layers are checked: the outer result carries a store error, the inner one is empty when no
  // such calendar is stored.
  if (!*found)
    return show_event_message(overlay, languages::ui_text(texts::program::external_calendar_is_unavailable));
  const ExternalCalendar calendar = **found;
  if (!calendar.writable)
    return show_event_message(overlay, languages::ui_text(texts::program::external_calendar_is_read));

  if (event_id) {
    auto event = ec::find_event(*store, *event_id);
    if (!event) return show_event_message(overlay, event.error().message);
    if (!*event)
      return show_event_message(overlay, languages::ui_text(texts::program::external_event_is_unavailable));
    switch (step_for(calendar, **event)) {
      case NextStep::Chooser:
        return open_scope_chooser(context, overlay, calendar, **event, day, place);
      case NextStep::Load:
        // The event names no series here, so there is no scope to ask for and This is passed on.
        return load_current_event(context, overlay, calendar, **event, day, place, ExternalEditScope::This);
      case NextStep::Form:
        // The list passed to the form holds only the event's own calendar, whereas a new event
        // gets every writable one.
        return show_form(context, overlay, calendar, {calendar}, **event, true, day, place);
    }
    return;
  }
  auto calendars = store->list_calendars();
  if (!calendars) return show_event_message(overlay, calendars.error().message);
  std::vector<ExternalCalendar> writable;
  for (auto& row : *calendars) {
    if (row.writable) writable.push_back(std::move(row));
  }
  show_form(context, overlay, calendar, writable, new_external_event(calendar.id, day), false, day, place);
}

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
