/*
 * Takes a press on the card's "Edit" through to a running load of the edit context. A press goes
 * either to the scope chooser, which later calls edit_handoff_begin with the same dialog id, or
 * straight to edit_handoff_begin with scope All. That function refuses what cannot be edited,
 * records the waiting dialog in handoff.dialog and launches the task in handoff.slot. The two are
 * kept in step: edit_handoff_step takes the result from the slot and clears the dialog, and until
 * then the recorded id is what makes the card busy.
 */
#include "pages/event_editor/edit_handoff/edit_handoff.h"

#include <memory>

#include "base/unicode_space.h"
#include "core/horlane/text.h"
#include "core/horlane/waiting_rows.h"
#include "core/kdCore/services_silence.h"
#include "languages/ui_text.h"
#include "pages/event_editor/edit_handoff/scope_chooser.h"
#include "pages/event_editor/event_messages/message_dialog.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {

namespace hl = core::horlane;
namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;

// Kind and ids are compared trimmed, and the kind in lower case, so " RECURRENCE_MASTER " with id
// "ev" counts as a series. A series or repeating special day without an id gives false here, as
// there is nothing to load by.
bool needs_scope_chooser(const Event& e) {
  const std::string kind = hl::ascii_lower(qim::trim_unicode_space(e.kind));
  const std::string series(qim::trim_unicode_space(e.series_id));
  const std::string id(qim::trim_unicode_space(e.id));
  if (kind == "recurrence_master" && !id.empty()) return true;
  if (kind == "special_day" && !e.repeat_rule.empty() && series.empty() && !id.empty()) {
    return true;
  }
  // An event that names itself as its series is not an occurrence: id "ev" with series_id " ev "
  // gives false, while series_id "series" gives true.
  return !series.empty() && series != id;
}

// An unknown key falls to This, the scope that changes the least.
EditScope scope_from_key(std::string_view key) {
  if (key == "all") return EditScope::All;
  if (key == "following") return EditScope::Following;
  return EditScope::This;
}

void edit_handoff_message_dialog(const OverlayHandle& overlay, std::string text) {
  show_message_dialog(overlay, languages::ui_text(texts::event::edit_event), std::move(text));
}

void event_view_edit_action(const EditorContext& context, const OverlayHandle& overlay, const std::string& event_id,
                            OverlayId view_dialog) {
  // An event the store does not hold cannot be classified here, so it skips the chooser and is
  // loaded with scope All.
  const auto event = context.calendars.event(event_id);
  if (event && needs_scope_chooser(*event)) {
    open_edit_scope_chooser(context, overlay, event_id, view_dialog);
    return;
  }
  edit_handoff_begin(context, overlay, event_id, view_dialog, EditScope::All);
}

// Resets the slot and leaves handoff.dialog as it is; a caller that abandons the hand-off clears
// that too, or the card stays busy.
void edit_handoff_cancel(const EditHandoffState& handoff) { handoff.slot->reset(); }

void edit_handoff_begin(const EditorContext& context, const OverlayHandle& overlay, const std::string& event_id,
                        OverlayId waiting, EditScope scope) {
  const EditHandoffState& handoff = context.handoff;
  // If the dialog that waited was closed, its load is dropped first. Otherwise the check below
  // would still find the slot occupied and ignore this press.
  if (auto recorded = handoff.dialog->get(); recorded && !rt::overlay_is_open(overlay, *recorded)) {
    edit_handoff_cancel(handoff);
    handoff.dialog->set(std::nullopt);
  }
  // A second press while a load runs, or before its result is taken, is ignored.
  if (handoff.slot->in_flight() || handoff.slot->is_loaded()) return;
  if (!rt::overlay_is_open(overlay, waiting)) return;
  const std::string id(qim::trim_unicode_space(event_id));
  if (id.empty()) return edit_handoff_message_dialog(overlay, languages::ui_text(texts::event::this_event_is_no));
  if (id.rfind("external:", 0) == 0)
    return edit_handoff_message_dialog(overlay, languages::ui_text(texts::program::this_event_belongs_to));
  auto session = hl::snapshot_calendar_session();
  if (!session)
    return edit_handoff_message_dialog(overlay, languages::ui_text(texts::event::horlane_is_not_ready));
  // A new event still waiting in the journal is edited until a send of it
  // begins; then only once the services have answered.
  if (hl::is_waiting_event_id(id) && !hl::waiting_event_changeable(session->user_uuid, id))
    return edit_handoff_message_dialog(overlay, languages::ui_text(texts::program::this_event_has_not));
  // The held rows are looked up before the launch and travel inside the request, so the task does
  // not read context.calendars. The series row is fetched when the held event names a series.
  std::optional<SentEvent> held = context.calendars.sent_event(id);
  std::optional<SentEvent> master;
  if (const std::string series = held ? held->event().series_id : std::string(); !series.empty()) {
    master = context.calendars.sent_event(series);
  }
  // Recorded before the launch and taken back if the launch fails; a leftover id would keep the
  // card's buttons disabled with no result to come.
  handoff.dialog->set(waiting);
  auto started = edit_handoff_load_start(handoff, EditHandoffRequest{*session, id, std::move(held), std::move(master), scope});
  if (!started) {
    handoff.dialog->set(std::nullopt);
    edit_handoff_message_dialog(overlay, started.error().message);
  }
}

qim::Result<void> edit_handoff_load_start(const EditHandoffState& handoff, EditHandoffRequest request) {
  return client_task::launch_task(
      handoff.slot, languages::ui_text(texts::common::loading),
      [request = std::move(request)]() -> client_task::TaskResult<EventEditContext> {
        // While the services do not answer, a plain event, one occurrence
        // or a whole series is edited as the pages hold it; the edit then
        // waits in the journal for them. So is a new event they have not
        // received yet.
        if (hl::is_waiting_event_id(request.event_id) ||
            core::kd_core::shows_offline(core::kd_core::client_state_lock().session())) {
          // When neither local attempt yields a context, control falls through to the ordinary
          // load below, whose error then reaches the user.
          if (auto local = hl::edit_context::plain_event_edit_context(request.event_id, request.held)) return *local;
          if (auto held = hl::edit_context::held_series_edit_context(request.held, request.master, request.scope)) {
            return *held;
          }
        }
        auto loaded = hl::edit_context::load_event_edit_context(hl::horlane_client(request.session), request.event_id,
                                                                request.held, request.scope);
        if (!loaded) return tl::unexpected(loaded.error().message);
        return std::move(*loaded);
      });
}

EventCardEditHook event_card_edit_hook(EditorContext context) {
  // Both callbacks, and every copy of the hook, share this one context. With no hand-off waiting
  // the recorded dialog is empty and compares unequal to any card, so busy is false.
  auto shared = std::make_shared<EditorContext>(std::move(context));
  EventCardEditHook hook;
  hook.edit = [shared](const OverlayHandle& overlay, OverlayId card, const std::string& event_id) {
    event_view_edit_action(*shared, overlay, event_id, card);
  };
  hook.busy = [shared](OverlayId card) { return shared->handoff.dialog->get() == card; };
  return hook;
}

}  // namespace qim_app_shared::pages::event_editor
