#pragma once
// The loads that precede the editor each run in a slot of their own; the
// process keeps weak references to them so that the host keeps frames
// coming while a finished load waits to be picked up.

#include <memory>

#include "core/kdSockets/client_task/task_slot.h"
#include "shell/dialogs/external_event_editor/editor_form.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

using EditorLoadSlot = client_task::TaskSlot<ExternalEvent>;

/// A new slot, registered.
std::shared_ptr<EditorLoadSlot> new_editor_load_slot();

/// False when the slot is gone (the caller drops the entry); else true,
/// and `busy` is set when the slot holds a result nobody took.
bool editor_task_slot_busy(bool& busy, const std::weak_ptr<EditorLoadSlot>& slot);

/// The host's check: drops the entries of gone slots; true while any
/// registered slot holds a result.
bool editor_load_slots_need_frame();

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
