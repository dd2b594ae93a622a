/*
 * Starts the account tasks that share one slot and turns each one's outcome into an
 * AccountActionResult or an error text. Each start function passes a body to the start template,
 * which refuses while another task is in flight. The bodies capture the session snapshot by value,
 * as they run after the caller has returned. Device actions and the sign-out are written for slots
 * of their own type, so they run in a private slot inside the shared one's task.
 */
#include "core/account_settings/account_task.h"

#include "core/calendar_copy/copy_store.h"
#include "core/horlane/event_delete/series_splits.h"
#include "core/kdCore/account/account_deletion.h"
#include "core/zun/client/sign_out.h"

namespace qim_app_shared::core::account_settings {
namespace {

namespace ka = kd_core::account;
using client_task::TaskResult;

template <class Body>
bool start(const AccountTaskSlotRef& slot, std::string status, Body body) {
  // Refusing here means the body is never launched, and the caller sees false.
  if (slot->in_flight()) return false;
  return bool(client_task::launch_task(slot, std::move(status), std::move(body)));
}

// Runs a task body written for its own slot type and hands back what it stored.
template <class T, class Run>
TaskResult<T> run_in_own_slot(Run run) {
  auto own = std::make_shared<client_task::TaskSlot<T>>();
  auto generation = own->start("");
  // The run must store its result before it returns, as the slot is read straight afterwards. That
  // is also why the callers' lambdas can capture by reference.
  run(own, *generation);
  auto result = own->take_result();
  // A body that returns without finishing its slot becomes an error, so the shared slot still gets
  // an outcome.
  if (!result) return tl::unexpected(std::string("task ended without a result"));
  return std::move(*result);
}

}  // namespace

bool account_details_load_start(const AccountTaskSlotRef& slot, const kd_core::SessionSnapshot& snapshot,
                                std::string status) {
  return start(slot, std::move(status), [snapshot]() -> TaskResult<AccountActionResult> {
    auto loaded = ka::account_identity_fetch(snapshot);
    if (!loaded) return tl::unexpected(loaded.error().message);
    return AccountDetails{std::move(*loaded)};
  });
}

bool device_action_start(const AccountTaskSlotRef& slot, const kd_core::SessionSnapshot& snapshot,
                         std::string device_id, ka::DeviceAction action) {
  // The action's number indexes kDeviceVerbs, so the enum and the array must keep the same order;
  // 0 gives "Delinking device...".
  const std::string status = std::string(kDeviceVerbs[int(action)]) + " device...";
  return start(slot, status, [snapshot, device_id, action]() -> TaskResult<AccountActionResult> {
    auto done = run_in_own_slot<ka::DeviceActionSuccess>([&](auto own, std::uint64_t g) {
      ka::device_action(own, g, snapshot, device_id, action, device_id);
    });
    if (!done) return tl::unexpected(done.error());
    // The id goes along as the key by which apply_account_task_result finds the record to replace.
    return DeviceChanged{device_id, std::move(done->device)};
  });
}

bool account_sign_out_start(const AccountTaskSlotRef& slot, const kd_core::SessionSnapshot& snapshot,
                            std::string status) {
  return start(slot, std::move(status), [snapshot]() -> TaskResult<AccountActionResult> {
    auto done = run_in_own_slot<zun::client::SignOutDone>(
        [&](auto own, std::uint64_t g) { zun::client::sign_out_task(snapshot, own, g); });
    // The user left this device: the calendar's saved copy and the series
    // splits remembered go with the session.
    if (auto path = calendar_copy::calendar_copy_path(snapshot.user_uuid)) {
      // This clean-up comes before the check of done, so it also runs when the sign-out task
      // reports an error. Its own failures are ignored and don't change the outcome.
      qim::ignore_result(calendar_copy::delete_calendar_copy(*path));
    }
    qim::ignore_result(horlane::event_delete::forget_series_splits(snapshot.user_uuid));
    if (!done) return tl::unexpected(done.error());
    return SignedOut{std::move(done->note)};
  });
}

bool account_deletion_start(const AccountTaskSlotRef& slot, const kd_core::SessionSnapshot& snapshot,
                            std::string status) {
  return start(slot, std::move(status), [snapshot]() -> TaskResult<AccountActionResult> {
    auto deadline = ka::request_account_deletion(snapshot);
    if (!deadline) return tl::unexpected(deadline.error().message);
    // Only the deadline is passed on; its message is built when the result is applied, in the
    // language given there.
    return DeletionScheduled{*deadline};
  });
}

}  // namespace qim_app_shared::core::account_settings
