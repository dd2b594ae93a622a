#pragma once
// Identity operations signed with a short-lived identity token: the cached
// token is used while it has more than a minute left, otherwise the session
// is refreshed for it; a rejected token gets one refresh and one resend.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "core/kdCore/sign_in_operation.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::kd_core::native_auth {

/// Sends `request` as `operation` with p1 the user uuid and p2 the identity
/// token; returns the last reply whatever its p1.
qim::Result<kd_sockets::RObj> identity_jwt_for_scope(kd_sockets::RObj request,
                                                     const SignInOperation& op,
                                                     const std::string& operation);

/// The whole road for identity-signed requests of pages and tasks: joins the
/// current sign-in generation, checks the snapshot, makes sure a checkpoint
/// exists and sends through `identity_jwt_for_scope`.
qim::Result<kd_sockets::RObj> with_session_recovery(kd_sockets::RObj request,
                                                    const SessionSnapshot& snapshot,
                                                    const std::string& operation);

/// True when the token's "exp" lies more than 60 seconds after `now_unix`.
bool identity_token_usable(std::string_view token, std::int64_t now_unix);
/// base64url with or without "=" padding; nothing for other text.
std::optional<std::string> decode_base64url(std::string_view text, bool padded);

/// Fetches the notification credential when the session has none, and
/// installs that fetch as the realtime bookkeeping's task.
qim::Result<void> zun_credential_fetch();
void install_zun_credential_fetch();
/// The fetch the realtime handler starts when the credential was rejected
/// for connection `generation`.
void zun_credential_refresh_task(std::uint64_t generation);

}  // namespace qim_app_shared::core::kd_core::native_auth
