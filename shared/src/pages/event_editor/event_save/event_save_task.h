#pragma once
// The editor's side of a save: the form's request handed to the calendar
// client's save as what it asks for, and the background run of that save,
// whose outcome comes back to the UI thread with the store mutation it
// holds. Touches no widget.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "core/kdSockets/client_task/task_slot.h"
#include "pages/event_editor/event_save/event_save_request.h"

namespace qim_app_shared::pages::event_editor {

/// A finished save as the editor applies it: the client's answer, the
/// store mutation, held until the outcome is applied when something was
/// saved (or taken to wait), else already let go, and what the repeat rule
/// it sent was built of.
struct FinishedEventSave {
  core::kd_sockets::ServiceResult<EventSaveOutcome> result;
  std::optional<MutationToken> mutation;
  RepeatRuleInputs repeat_inputs;
};

using EventSaveSlot = client_task::TaskSlot<FinishedEventSave>;

/// Column 23 read as a signed decimal (anything malformed or out of range
/// counts as 0), plus one.
std::string next_version_text(std::string_view version);

/// What the client's save is asked for `request`.
core::horlane::event_save::EventSave event_save_of(const EventSaveRequest& request);

/// Puts the event write of `request` in the journal at once, on the calling
/// thread, so that a Save the editor took is not lost if the process ends
/// before the task runs; the write's request id, or none when it could not
/// be stored now (the task then stores it before sending, as always).
std::optional<std::string> journal_event_write(const EventSaveRequest& request);

/// Starts the save in `slot`; "task already in progress" while one runs
/// (the save, and with it `mutation`, is then dropped at once).
qim::Result<void> launch_event_save_task(const std::shared_ptr<EventSaveSlot>& slot, std::string status,
                                         core::horlane::event_save::EventSave save,
                                         std::optional<MutationToken> mutation, RepeatRuleInputs repeat_inputs);

}  // namespace qim_app_shared::pages::event_editor
