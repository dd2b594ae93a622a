#pragma once
// The page controller's side of the outbox: taking the outbox task's report
// into the state, the first run that loads the owner's journal, and sending
// the journal's head again on a doubling back-off. UI thread.

#include <cstddef>
#include <deque>
#include <string>

#include "core/kdCore/signed_in_session.h"
#include "core/wellbeing/controller_state.h"

namespace qim_app_shared::pages::wellbeing_controller {

/// Operation uuids the journal has held that the state remembers.
inline constexpr std::size_t kMaxSeenOperations = 2048;

/// Appends `operation_uuid` unless present, dropping the oldest beyond the cap.
void remember_operation(std::deque<std::string>& seen, const std::string& operation_uuid);

/// Takes the outbox task's report, if any, and applies it: journal, error,
/// back-off, the reply merged into the model, the saved-answer event.
void apply_outbox_report(const core::wellbeing::WellbeingPageHandles& handles);
/// Starts the run that loads the owner's journal; a refused start counts as
/// a report of "storage", so reads go on without the outbox.
void start_outbox_load(const core::wellbeing::WellbeingPageHandles& handles, core::kd_core::SessionSnapshot session);
/// Sends the journal's head again when it is ready and its back-off has
/// passed; true when a send was due (the run ends there).
bool resend_outbox_if_due(const core::wellbeing::WellbeingPageHandles& handles, core::kd_core::SessionSnapshot session);

}  // namespace qim_app_shared::pages::wellbeing_controller
