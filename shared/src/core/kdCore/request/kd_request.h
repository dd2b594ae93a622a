#pragma once
// Calling an operation of the maker's services on behalf of the signed-in
// user. Every call is one POST; nothing is retried. Blocking: run it on a
// worker thread.

#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/request_trace.h"
#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::kd_sockets {

/// Fills req, p1 (user uuid) and p2 (session token) from the snapshot and
/// sends through the process-wide config. A reply is returned for every
/// status below 400 with a decodable envelope, whatever its p1.
qim::Result<RObj> kd_request(const kd_core::SessionSnapshot& snapshot, RObj request,
                             const std::string& operation);
/// Same with credentials already in p1 and p2 and an explicit config.
qim::Result<RObj> kd_request_send(RObj request, const BackendConfig& config,
                                  const std::string& operation);

/// A failed request, telling whether no HTTP answer came back at all (not
/// even a status line): then the service may or may not have acted on it.
struct RequestFailure {
  qim::Error error;
  bool no_reply = false;
};
/// `kd_request` keeping apart failures without any HTTP reply.
tl::expected<RObj, RequestFailure> kd_request_detailed(const kd_core::SessionSnapshot& snapshot,
                                                       RObj request, const std::string& operation);

enum class TransportErrorClass { Network, Other };
/// Time-outs are not network failures; "dns", "connect", "network" are.
TransportErrorClass classify_transport_error(const qim::Error& failure);

/// Refreshes the cached small profile picture after the realtime connection
/// authenticated; changes the cache only by compare-and-replace against the
/// value it started with.
void profile_small_pic_refresh(std::uint64_t connection_generation,
                               const kd_core::SessionSnapshot& snapshot,
                               std::uint64_t sign_in_generation,
                               std::optional<RObj> started_with);

/// The realtime connection of `generation` authenticated with `session_key`:
/// the connection is marked authenticated (back-off reset), the realtime
/// epoch and the host's resync flags raised, the backend reachable, and the
/// small picture refreshed. Nothing for a superseded generation.
void realtime_on_authenticated(std::uint64_t generation, const std::string& session_key);

/// Reads TAVIKCAL_TRACE_REQUESTS: when it is "1", each authenticated request
/// is logged at debug level from now on, and the log lets debug records
/// through. Called once at start-up, after the process logger is installed.
void apply_request_tracing();

}  // namespace qim_app_shared::core::kd_sockets
