#pragma once
// The sharing dialog's background work on its two slots: the first load on
// the load slot; saving and loading further shared users on the apply
// slot, so at most one of them runs. Results wait in the slots for the
// dialog's frame update.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/kdSockets/service_error.h"
#include "core/horlane/listing.h"
#include "shell/dialogs/calendar/sharing/access_requests.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

/// A batch was applied. The refresh of the calendar lists and the reload run
/// after it; when one of them fails its failure is in `follow_up_error` and
/// the missing part is absent, but the batch stays applied.
struct AccessSaved {
  std::optional<AccessSnapshot> snapshot;
  std::optional<core::horlane::CalendarLists> lists;
  std::string message;
  std::optional<core::kd_sockets::ServiceError> follow_up_error;
};
struct SharedUsersPage {
  std::vector<AccessGrant> entries;
  std::uint64_t total = 0;
};
using ApplyOutcome = std::variant<AccessSaved, SharedUsersPage>;
/// Each slot holds its task's data or why the services gave none; the dialog
/// words a failure when it takes it.
using LoadSlot = client_task::TaskSlot<core::kd_sockets::ServiceResult<AccessSnapshot>>;
using ApplySlot = client_task::TaskSlot<core::kd_sockets::ServiceResult<ApplyOutcome>>;

/// Starts the first load with "Loading sharing…".
qim::Result<void> sharing_start_load(const std::shared_ptr<LoadSlot>& slot, core::horlane::SessionCredentials session,
                                     std::string calendar_id);
/// Starts loading the page at `offset` with "Loading shared users…".
qim::Result<void> sharing_start_page(const std::shared_ptr<ApplySlot>& slot, core::horlane::SessionCredentials session,
                                     std::string calendar_id, std::uint64_t offset);
/// Starts saving `changes` (not empty) with "Saving calendar access…".
qim::Result<void> sharing_start_save(const std::shared_ptr<ApplySlot>& slot, core::horlane::SessionCredentials session,
                                     std::string calendar_id, std::vector<AccessMutation> changes);

/// The save's body: batch under a new request id, calendar refresh, reload.
core::kd_sockets::ServiceResult<ApplyOutcome> sharing_save_task(const core::horlane::SessionCredentials& session,
                                                        const std::string& calendar_id,
                                                        const std::vector<AccessMutation>& changes);

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
