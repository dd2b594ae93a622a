/*
 * Runs sign-in operations one after another and keeps an overtaken one from writing. An operation
 * notes the generation, waits for the sign-in lock, then compares the generation again before it
 * marks itself in flight. Later steps repeat that comparison under the client-state lock, and the
 * operation's destructor clears the flag and frees the sign-in lock.
 */
#include "core/kdCore/sign_in_operation.h"

#include <condition_variable>
#include <mutex>

namespace qim_app_shared::core::kd_core {

const qim::ErrorKind kSignInChangedKind{"sign-in changed"};

namespace {

// The sign-in lock spans a whole operation and may be released by another
// thread than the one that took it, so it is a flag under a mutex rather
// than a mutex itself.
class SignInLock {
 public:
  void acquire() {
    std::unique_lock lock(m_mutex);
    // The condition is tested under the mutex, so a release that came before the wait is not
    // missed and a spurious wake-up goes back to waiting.
    m_cv.wait(lock, [&] { return !m_held; });
    m_held = true;
  }
  void release() {
    {
      std::lock_guard lock(m_mutex);
      m_held = false;
    }
    m_cv.notify_one();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_held = false;
};

SignInLock& sign_in_lock() {
  static SignInLock lock;
  return lock;
}

void finish(std::uint64_t generation) {
  {
    auto guard = client_state_lock();
    // An overtaken operation leaves the flag alone, since it now belongs to the newer generation.
    if (guard->sign_in_generation == generation) guard->in_flight = false;
  }
  mark_client_state_changed();
}

}  // namespace

SignInOperation::SignInOperation(SignInOperation&& other) noexcept
    : m_generation(other.m_generation), m_active(other.m_active) {
  // Returning the operation moves it; without this the moved-from object would also finish and
  // release a lock it no longer owns.
  other.m_active = false;
}

SignInOperation::~SignInOperation() {
  if (!m_active) return;
  // Finish comes before release: a waiting operation may share this generation, and its freshly
  // set in_flight would otherwise be cleared here.
  finish(m_generation);
  sign_in_lock().release();
}

qim::Result<SignInOperation> auth_operation_begin(NewSignIn new_sign_in) {
  std::uint64_t generation;
  {
    auto guard = client_state_lock();
    // Raised before the wait, so the operation now holding the lock finds itself stale at its next
    // check. The guard ends before the wait because that operation needs the client-state lock to
    // finish.
    if (new_sign_in == NewSignIn::Yes) ++guard->sign_in_generation;
    generation = guard->sign_in_generation;
  }
  sign_in_lock().acquire();
  SignInOperation op(generation);
  {
    auto guard = client_state_lock();
    // Example: one sign-in takes generation 5 and waits, another raises it to 6; when the first
    // gets the lock, 5 differs from 6 and it gives up.
    if (guard->sign_in_generation != generation) {
      // `op` finishes (leaving in_flight to the newer operation) and
      // releases the lock as it goes out of scope.
      return fail_sign_in_changed();
    }
    guard->in_flight = true;
  }
  mark_client_state_changed();
  return op;
}

qim::Result<void> auth_check_operation_current(const SignInOperation& op,
                                               const SessionSnapshot& snapshot) {
  auto guard = client_state_lock();
  // The user is compared as well as the generation, so a snapshot of another user fails even when
  // the numbers agree.
  if (op.generation() != guard->sign_in_generation ||
      snapshot.sign_in_generation != guard->sign_in_generation ||
      snapshot.user_uuid != guard->user_uuid) {
    return fail_sign_in_changed();
  }
  return {};
}

qim::Result<Checkpoint> session_snapshot_for_operation(const SignInOperation& op) {
  auto guard = client_state_lock();
  if (op.generation() != guard->sign_in_generation) return fail_sign_in_changed();
  if (!guard->checkpoint) return qim::fail("Sign in to resume your account");
  return *guard->checkpoint;
}

qim::Result<void> auth_clear_restoring(const SignInOperation& op) {
  auto guard = client_state_lock();
  if (op.generation() != guard->sign_in_generation) return fail_sign_in_changed();
  guard->restoring = false;
  return {};
}

void auth_set_notice(const SignInOperation& op, SessionNotice notice) {
  {
    auto guard = client_state_lock();
    if (op.generation() == guard->sign_in_generation) guard->notice = std::move(notice);
  }
  mark_client_state_changed();
}

}  // namespace qim_app_shared::core::kd_core
