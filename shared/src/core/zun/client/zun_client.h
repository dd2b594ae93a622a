#pragma once
// The notification service over HTTPS: its own address and its own
// credential (the session key the realtime connection obtained). Blocking:
// run on a worker thread.

#include <string>
#include <vector>

#include "base/error.h"
#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::zun::client {

/// The trimmed session key of a signed-in session, or "Zun notifications
/// require a signed-in Zun session". A key holding CR, LF or NUL is refused
/// (it would forge header lines).
qim::Result<std::string> zun_session_credentials();

/// Sends one notification-service operation with "Authorization: ZunSession
/// {key}". Accepts p1 "success" in any case; other replies fail with their p2.
qim::Result<kd_sockets::RObj> zun_call(const std::string& operation,
                                       std::vector<std::string> arguments,
                                       const std::string& session_key);

}  // namespace qim_app_shared::core::zun::client
