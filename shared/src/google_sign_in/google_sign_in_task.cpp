/*
 * Hands one sign-in attempt to a worker and lets the UI follow or cancel it. The generation from
 * the slot's start travels with the worker to its finish, the browser flag is shared by pointer,
 * and the cancel sender waits behind a mutex until a cancel or a step takes it.
 */
#include "google_sign_in/google_sign_in_task.h"

#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::google_sign_in {

qim::Result<void> google_sign_in_task_start(const std::shared_ptr<SignInSlot>& slot, std::string status,
                                            GoogleSignInCells& google) {
  auto channel = cancel_channel();
  auto generation = slot->start(std::move(status));
  if (!generation) return tl::unexpected(generation.error());
  GoogleAttempt attempt{channel.receiver, google.browser_returned};
  // Cleared before the worker exists, so a flag left by an earlier attempt is not taken for this
  // one's.
  google.browser_returned->store(false);
  core::kd_sockets::spawn_task(
      [slot, g = *generation, attempt = std::move(attempt), settings = google.settings]() mutable {
        slot->finish(g, google_desktop_sign_in(std::move(attempt), settings));
      });
  std::lock_guard lock(google.cancel_mutex);
  google.cancel = std::move(channel.sender);
  return {};
}

void google_sign_in_cancel(GoogleSignInCells& google) {
  std::optional<CancelSender> sender;
  {
    std::lock_guard lock(google.cancel_mutex);
    // Taken out under the lock but fired after it, so send() runs without the mutex held.
    sender.swap(google.cancel);
  }
  if (sender) sender->send();
}

bool google_sign_in_task_step(const SignInSlot& slot, GoogleSignInCells& google) {
  const bool returned = google.browser_returned->exchange(false) && !slot.has_result();
  if (slot.has_result()) {
    // Declared before the lock, so the sender is destroyed after the mutex is released.
    std::optional<CancelSender> dropped;
    std::lock_guard lock(google.cancel_mutex);
    // Dropped without firing: the attempt has already ended.
    if (google.cancel) dropped.swap(google.cancel);
  }
  return returned;
}

}  // namespace qim_app_shared::google_sign_in
