#pragma once
// Signing the last user in again at start without typing: a quick check of
// the stored records on the UI thread decides whether the last page may be
// shown at once, and a task rebuilds and confirms the session.

#include <optional>
#include <string>

#include "base/error.h"
#include "core/kdCore/persisted_session.h"
#include "core/kdCore/sign_in_operation.h"

namespace qim_app_shared::core::kd_core::native_auth {

inline constexpr const char* kRestoringNotice = "Restoring your account\u2026";
/// The notice while the stored session is shown without the services.
inline constexpr const char* kOfflineNotice =
    "You are offline. Showing what this device saved; tavik.cal reconnects when the service answers.";

/// Once per process (UI thread): raises the session's `restore_started`
/// when the stored session will very likely restore, and starts the task.
/// Returns the account being restored when it raised `restore_started`
/// (what belongs to that account can be read meanwhile), else none.
std::optional<std::string> restore_saved_session();
/// Lets the next `restore_saved_session` run again (tests of a fresh start).
void reset_restore_once_for_tests();

/// The restore task body (blocking).
void run_session_restore();

/// Moves the stored credentials into the session when they belong to the
/// checkpoint's sign-in; always marks the session as being confirmed.
qim::Result<void> restore_adopt_stored_session(const SignInOperation& op, std::optional<PersistedSession> stored,
                                               const std::string& cp_user_uuid, const std::string& cp_session_uuid,
                                               const std::string& cp_refresh_token);

}  // namespace qim_app_shared::core::kd_core::native_auth
