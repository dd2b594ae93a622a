#pragma once
// Making an active account usable: the calendar credential is traded with
// the hub for a session, the notification credential kept, the result
// confirmed by the hub and installed, and the sign-in progress made Ready.

#include <optional>

#include "base/error.h"
#include "core/kdCore/auth_record.h"
#include "core/kdCore/sign_in_operation.h"
#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::kd_core::native_auth {

inline constexpr const char* kConnectFailedPrefix = "Email verified. Calendar could not connect: ";

/// `identity_reply` holds the service credential rows in p4. A held session
/// token skips the exchange. Returns the restoration the hub reported.
qim::Result<std::optional<AccountRestoration>> connect_services(const SignInOperation& op,
                                                                const kd_sockets::RObj& identity_reply);

/// The restoration rows of an exchange reply (p5[0]); nothing when none is reported.
qim::Result<std::optional<AccountRestoration>> read_account_restoration(const kd_sockets::RObj& reply);

}  // namespace qim_app_shared::core::kd_core::native_auth
