#pragma once
// The single road of a wellbeing request to the calendar service and back:
// through the account's gate, checked against the signed-in session before
// and after the exchange, size-limited both ways, and decoded all or nothing.

#include <optional>
#include <string>

#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/robj.h"
#include "core/wellbeing/protocol.h"
#include "core/wellbeing/request.h"
#include "vantrel_app/native/future.h"

namespace qim_app_shared::core::wellbeing {

/// Request and reply bodies may hold at most this many bytes.
inline constexpr std::size_t kMaxWellbeingBody = 1048576;
inline constexpr std::size_t kMaxBatchItems = 100;

struct GateReply {
  std::string code;
  std::optional<WellbeingResponse> outcome;  // none for "Fail" with an empty p3
  bool success = false;
};

enum class GateError {
  Transport,       // no HTTP reply
  Unsendable,      // the request itself cannot become a call (refused before sending)
  Invalid,         // the reply envelope is unusable
  SignedOut,       // no credentials, or the service ended the session
  SessionChanged,  // another session is signed in now
  TooLarge,        // the encoded request exceeds the body limit
  Malformed,       // the reply's content broke a decoding rule
};

using GateResult = tl::expected<GateReply, GateError>;

/// The envelope sent for `request` on behalf of `session`; Unsendable for an
/// unknown operation, more than 100 batch items or a payload that is no object.
tl::expected<kd_sockets::RObj, GateError> wellbeing_request_to_robj(const kd_core::SessionSnapshot& session,
                                                                    const WellbeingRequest& request);

/// Sends one request through the account's gate. Runs on runtime workers; a
/// call waiting for the gate holds no thread.
qim::vantrel_app::native::Future<GateResult> send_wellbeing_request(kd_core::SessionSnapshot session,
                                                                     WellbeingRequest request);

}  // namespace qim_app_shared::core::wellbeing
