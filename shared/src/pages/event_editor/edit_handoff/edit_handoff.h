#pragma once
// From the event card's "Edit" to a loaded edit context: whether the event
// belongs to a series (then the card becomes a scope chooser), the background
// load of the context, and which dialog waits for it. The calendar pages'
// per-frame step takes the result (edit_handoff_step.h).

#include <optional>
#include <string>
#include <string_view>

#include "core/horlane/client_state.h"
#include "core/horlane/sent_event.h"
#include "pages/event_editor/event_dialog/editor_context.h"

namespace qim_app_shared::pages::event_editor {

using core::horlane::Event;
using core::horlane::SentEvent;
using core::horlane::edit_context::EditScope;

/// Whether "Edit" on this event asks for a scope first.
bool needs_scope_chooser(const Event& event);
/// The scope a chooser option key stands for ("all", "following", else this).
EditScope scope_from_key(std::string_view key);

struct EditHandoffRequest {
  core::horlane::SessionCredentials session;
  std::string event_id;
  /// The event as the pages hold it.
  std::optional<SentEvent> held;
  /// Its series as the pages hold it, for an edit made while the services
  /// do not answer.
  std::optional<SentEvent> master;
  EditScope scope = EditScope::All;
};

/// The card's "Edit": the scope chooser in place of the card for a repeating
/// event, else the hand-off with scope "all".
void event_view_edit_action(const EditorContext& context, const OverlayHandle& overlay, const std::string& event_id,
                            OverlayId view_dialog);
/// Starts the hand-off for `waiting` (shows its own refusals).
void edit_handoff_begin(const EditorContext& context, const OverlayHandle& overlay, const std::string& event_id,
                        OverlayId waiting, EditScope scope);
/// Starts the load task; "task already in progress" while one runs.
qim::Result<void> edit_handoff_load_start(const EditHandoffState& handoff, EditHandoffRequest request);
/// Abandons a running or finished load.
void edit_handoff_cancel(const EditHandoffState& handoff);
/// The "Edit Event" message with a "Close" button.
void edit_handoff_message_dialog(const OverlayHandle& overlay, std::string text);

/// What the event card takes from the editor: its "Edit" action, and whether
/// its buttons are disabled because the card waits for a hand-off.
struct EventCardEditHook {
  std::function<void(const OverlayHandle&, OverlayId card, const std::string& event_id)> edit;
  std::function<bool(OverlayId card)> busy;
};
EventCardEditHook event_card_edit_hook(EditorContext context);

}  // namespace qim_app_shared::pages::event_editor
