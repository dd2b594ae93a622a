/*
 * Carries a save from the button press to the closing of the editor in two stages. The press
 * builds the payload, starts the save and notes the dialog's id; a later frame step takes the
 * result and acts on that id. The stages share only the context's save slot and pending close.
 */
#include "shell/dialogs/external_event_editor/editor_save.h"

#include "shell/dialogs/external_event_editor/event_message.h"
#include "shell/dialogs/external_event_editor/save_payload.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

namespace rt = qim::vantrel_overlay::runtime;

void set_pending_dialog_close(PendingClose& pending_close, std::uint64_t dialog) { pending_close.set(dialog); }

void save_external_event_form(const SaveAction& action, const rt::OverlayHandle& overlay, rt::OverlayId dialog) {
  // The form lock is held only while the payload is built, never while a
  // dialog opens or the task starts.
  auto payload = action.form->with(
      [&](const ExternalEventForm& form) { return build_save_payload(form, action.opened, action.zone); });
  if (!payload) {
    show_event_message(overlay, payload.error().message);
    return;
  }
  // Copied out beforehand because the payload that holds it is moved away in the same call.
  std::string calendar_id = payload->calendar_id;
  auto started = external_calendars::start_external_event_save(action.context, calendar_id, std::move(*payload),
                                                               action.insert_id);
  if (!started) {
    show_event_message(overlay, started.error().message);
    return;
  }
  // Reached only once the save has started, so a refused start does not mark this dialog for
  // closing.
  set_pending_dialog_close(*action.context.pending_close, dialog);
}

bool external_editor_save_step(const external_calendars::ExternalEditorContext& context,
                               const rt::OverlayHandle& overlay) {
  auto result = context.save_slot->take_result();
  if (!result) return false;
  std::optional<std::uint64_t> editor = context.pending_close->get();
  // Cleared before the outcome is examined, so a failed save leaves no id behind that a later
  // result could close.
  context.pending_close->set(std::nullopt);
  if (*result) {
    if (editor) rt::overlay_close(overlay, *editor);
  } else {
    show_event_message(overlay, result->error());
  }
  return true;
}

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
