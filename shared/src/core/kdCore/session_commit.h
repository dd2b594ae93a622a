#pragma once
// Changes of the signed-in state as a whole, keeping the stored records in
// step: committing an account operation's checkpoint, requiring a new
// sign-in, answering a rejected session and signing out locally.

#include <optional>
#include <string>

#include "base/error.h"
#include "core/kdCore/checkpoint.h"
#include "core/kdCore/sign_in_operation.h"
#include "core/kdCore/signed_in_session.h"

namespace qim_app_shared::core::kd_core {

/// Makes `checkpoint` the session's, copies its identity texts into the
/// session, then writes the checkpoint and the stored session. An identity
/// token replaces the cached one when given (empty clears it).
qim::Result<void> session_commit(const SignInOperation& op, Checkpoint checkpoint,
                                 std::optional<std::string> identity_token);
/// Gives a signed-in session without a checkpoint one built from itself.
qim::Result<void> ensure_checkpoint(const SignInOperation& op);
/// Ends the credentials and asks the user to sign in again with `notice`.
qim::Result<void> auth_require_sign_in(const SignInOperation& op, std::string notice);
/// A service said the session carrying these credentials is no longer valid;
/// acts only when they are non-empty and still the signed-in ones. Takes the
/// lock itself.
void session_rejected(const std::string& user_uuid, const std::string& session_token);
/// The stored session was removed while this process was signed in with
/// it: another process sharing the storage signed out (or its session
/// ended). Signs out here as well, with `notice` for the sign-in page,
/// unless this process is signed out already or a stored session is back.
/// Takes the lock itself.
void session_ended_elsewhere(std::string notice);
/// Signs out of this client without asking any service; the caller holds
/// the client-state lock and passes its record.
void client_sign_out_local(SignedInSession& session);
void clear_post_lists(SignedInSession& session);

}  // namespace qim_app_shared::core::kd_core
