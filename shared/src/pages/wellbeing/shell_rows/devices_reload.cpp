#include "pages/wellbeing/shell_rows/devices_reload.h"

#include "core/account_settings/account_task.h"
#include "core/kdCore/signed_in_session.h"

namespace qim_app_shared::pages::wellbeing {

namespace as = core::account_settings;

void start_account_devices_load(const as::AccountCells& account) {
  // The snapshot is taken under the session lock and released before the
  // load starts: the task takes that lock again on its own thread.
  const auto snapshot = core::kd_core::current_session_snapshot();
  if (!snapshot.signed_in()) return;
  as::account_details_load_start(account.slot, snapshot, "");
}

std::function<void()> account_devices_reload(as::AccountCells account) {
  return [account = std::move(account)] { start_account_devices_load(account); };
}

}  // namespace qim_app_shared::pages::wellbeing
