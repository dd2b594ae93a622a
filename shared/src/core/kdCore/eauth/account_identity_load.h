#pragma once
// The last check before an auth record becomes the signed-in session's: the
// account state decides the next step, and for an account that is ready the
// hub confirms the record's session token for its user. Blocking.

#include <optional>
#include <string>

#include "base/error.h"
#include "core/kdCore/auth_record.h"
#include "core/kdCore/sign_in_outcome.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::kd_core::eauth {

/// Sends `request` as `operation` with p1 the record's user uuid and p2 its
/// session token through the routed services.
qim::Result<kd_sockets::RObj> hub_session_request(kd_sockets::RObj request, const kd_sockets::BackendConfig& config,
                                                  const AuthRecord& record, const std::string& operation);

/// Decides the step for `record` (updating its sign-in state and hub
/// document in place) and, unless `skip_hub_check` or a document is held
/// for the record's token, asks the hub. Never installs the record; marks
/// the session not yet signed in only while `op` is current.
qim::Result<SignInOutcome> load_account_identity(const SignInOperation& op, const kd_sockets::BackendConfig& config,
                                                 AuthRecord& record, bool skip_hub_check);

}  // namespace qim_app_shared::core::kd_core::eauth
