#pragma once
// Sign-in operations run one at a time under the sign-in lock and carry the
// sign-in generation they started in; a new sign-in, a local sign-out or an
// ended session raises the generation, and a stale operation may not write.

#include <cstdint>
#include <string>

#include "base/error.h"
#include "core/kdCore/checkpoint.h"
#include "core/kdCore/signed_in_session.h"

namespace qim_app_shared::core::kd_core {

inline constexpr const char* kSignInChanged =
    "Sign-in changed; this earlier operation was cancelled";
/// The kind of failure of an operation that a newer sign-in (or a sign-out)
/// overtook: callers tell it by this, never by its words.
extern const qim::ErrorKind kSignInChangedKind;
/// That failure, with kSignInChanged's words for the log.
inline tl::unexpected<qim::Error> fail_sign_in_changed() { return qim::fail(kSignInChangedKind, kSignInChanged); }

enum class NewSignIn { No, Yes };

/// One running sign-in operation. Finishing and releasing the sign-in lock
/// happen when it is destroyed, on every exit path.
class SignInOperation {
 public:
  SignInOperation(SignInOperation&& other) noexcept;
  SignInOperation& operator=(SignInOperation&&) = delete;
  SignInOperation(const SignInOperation&) = delete;
  ~SignInOperation();

  std::uint64_t generation() const { return m_generation; }

 private:
  friend qim::Result<SignInOperation> auth_operation_begin(NewSignIn);
  explicit SignInOperation(std::uint64_t generation) : m_generation(generation) {}
  std::uint64_t m_generation;
  bool m_active = true;
};

/// Waits for the sign-in lock (blocking the calling worker). Fails with the
/// stale-operation text when a newer sign-in began meanwhile.
qim::Result<SignInOperation> auth_operation_begin(NewSignIn new_sign_in);
/// Confirms that the operation and the caller's snapshot are still current
/// and of the same user.
qim::Result<void> auth_check_operation_current(const SignInOperation& op,
                                               const SessionSnapshot& snapshot);
/// A copy of the session's checkpoint ("Sign in to resume your account" without one).
qim::Result<Checkpoint> session_snapshot_for_operation(const SignInOperation& op);
qim::Result<void> auth_clear_restoring(const SignInOperation& op);
/// Replaces the notice while the operation is current (empty clears it).
void auth_set_notice(const SignInOperation& op, SessionNotice notice);

}  // namespace qim_app_shared::core::kd_core
