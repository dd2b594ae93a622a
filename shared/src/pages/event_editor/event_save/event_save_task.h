#pragma once
// The background save of one editor edit: the permission re-check when
// reminders are saved, at most one event write, the reminders, and the
// series details read back when the edit can have changed them. Runs on a
// worker; touches no widget.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "core/kdSockets/client_task/task_slot.h"
#include "pages/event_editor/event_save/event_save_request.h"

namespace qim_app_shared::pages::event_editor {

using EventSaveSlot = client_task::TaskSlot<EventSaveResult>;

/// Column 23 read as a signed decimal (anything malformed or out of range
/// counts as 0), plus one.
std::string next_version_text(std::string_view version);

/// The task's body: the outcome, or why the save failed.
EventSaveResult event_save_task(EventSaveRequest request);

/// Puts the event write of `request` in the journal at once, on the calling
/// thread, so that a Save the editor took is not lost if the process ends
/// before the task runs; the write's request id, or none when it could not
/// be stored now (the task then stores it before sending, as always).
std::optional<std::string> journal_event_write(const EventSaveRequest& request);

/// Starts the task in `slot`; "task already in progress" while one runs (the
/// request, and with it its mutation, is then dropped at once).
qim::Result<void> launch_event_save_task(const std::shared_ptr<EventSaveSlot>& slot, std::string status,
                                         EventSaveRequest request);

}  // namespace qim_app_shared::pages::event_editor
