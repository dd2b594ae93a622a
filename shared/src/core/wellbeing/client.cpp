#include "core/wellbeing/client.h"

#include "base/log.h"
#include "core/kdCore/session_commit.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/replies.h"
#include "core/kdSockets/routing.h"
#include "core/kdSockets/transport.h"
#include "core/wellbeing/json_fields.h"
#include "core/wellbeing/request_gate.h"
#include "core/wellbeing/text_rules.h"

namespace qim_app_shared::core::wellbeing {
namespace {

namespace kd = kd_sockets;
using Snapshot = kd_core::SessionSnapshot;

bool same_session(const kd_core::SignedInSession& live, const Snapshot& s) {
  return live.sign_in_generation == s.sign_in_generation && live.user_uuid == s.user_uuid;
}

bool session_still_current(const Snapshot& s) {
  auto guard = kd_core::client_state_lock();
  const auto& live = guard.session();
  return same_session(live, s) && !live.primary_login_identifier.empty() && !live.session_token.empty() &&
         !live.user_uuid.empty();
}

kd::RObj local_rate_limit_reply(const std::string& api) {
  kd::RObj r;
  r.req = api;
  r.p1 = "Fail";
  r.p2 = "210138";
  return r;
}

// Everything done while holding the account's gate: the answer envelope, or
// the failure that ends the call.
tl::expected<kd::RObj, GateError> exchange_holding(RequestGate& gate, const Snapshot& session,
                                                  const WellbeingRequest& request) {
  GateClock& clock = *gate_clock();
  GateState& st = gate.state;
  if (st.blocked_until && *st.blocked_until > clock.now()) return local_rate_limit_reply(request.api);
  if (st.next_send_at && *st.next_send_at > clock.now()) clock.sleep_until(*st.next_send_at);
  if (!session_still_current(session)) return tl::unexpected(GateError::SessionChanged);
  // The slot is spent before the request is built, so a refused request
  // still keeps the next one half a second away.
  st.next_send_at = clock.now() + kSendSpacing;

  auto envelope = wellbeing_request_to_robj(session, request);
  if (!envelope) return tl::unexpected(envelope.error());
  const auto config = kd::backend_config();
  auto url = kd::kd_build_url(config->base_url, request.api);
  auto body = kd::robj_encode(*envelope);
  if (!url || !body) return tl::unexpected(GateError::Unsendable);
  if (body->size() > kMaxWellbeingBody) return tl::unexpected(GateError::TooLarge);

  qim::log::debug("wellbeing", request.api + " send");
  // A longer reply is refused as it arrives, not read whole first.
  auto http = kd::kd_post(*config, *url, *body, kMaxWellbeingBody);
  if (!http) return tl::unexpected(GateError::Transport);
  if (!session_still_current(session)) return tl::unexpected(GateError::SessionChanged);
  if (http->status == 429) {
    apply_rate_limit_backoff(st, http->retry_after, clock.now());
    return local_rate_limit_reply(request.api);
  }
  auto reply = kd::robj_decode(http->body);
  if (!reply) return tl::unexpected(GateError::Invalid);
  if (reply->p2 == "210138") {
    apply_rate_limit_backoff(st, http->retry_after, clock.now());
  } else if (reply->p1 == "Success") {
    st.blocked_until.reset();
    st.consecutive_rate_limits = 0;
  }
  if (reply->req != request.api) return tl::unexpected(GateError::Invalid);
  kd::note_update_required(*reply);
  if (kd::robj_is_session_invalid(*reply)) {
    // Only the session that made the call is ended: a newer sign-in stays.
    auto guard = kd_core::client_state_lock();
    if (same_session(guard.session(), session)) kd_core::client_sign_out_local(guard.session());
    return tl::unexpected(GateError::SignedOut);
  }
  return std::move(*reply);
}

GateResult classify(const kd::RObj& answer, const std::string& api) {
  if (answer.req != api || (answer.p1 != "Success" && answer.p1 != "Fail") || !is_response_code(answer.p2)) {
    return tl::unexpected(GateError::Invalid);
  }
  GateReply out;
  out.code = answer.p2;
  out.success = answer.p1 == "Success";
  if (out.success || !answer.p3.empty()) {
    auto decoded = handle_wellbeing_response(answer);
    if (!decoded) return tl::unexpected(GateError::Malformed);
    out.outcome = std::move(*decoded);
  }
  return out;
}

}  // namespace

tl::expected<kd::RObj, GateError> wellbeing_request_to_robj(const Snapshot& session,
                                                            const WellbeingRequest& request) {
  if (!is_wellbeing_api(request.api) || request.batch.size() > kMaxBatchItems ||
      json_text_kind(request.payload_json) != kd::JsonReader::Kind::Object) {
    return tl::unexpected(GateError::Unsendable);
  }
  kd::RObj r;
  r.req = request.api;
  r.p1 = session.user_uuid;
  r.p2 = session.session_token;
  r.p3 = {"1", request.generation, request.operation_uuid, request.write_receipt, request.payload_json};
  for (const auto& [uuid, payload] : request.batch) r.p4.push_back({uuid, payload});
  return r;
}

qim::vantrel_app::native::Future<GateResult> send_wellbeing_request(Snapshot session, WellbeingRequest request) {
  using Done = std::function<void(GateResult)>;
  return qim::vantrel_app::native::Future<GateResult>(
      [session = std::move(session), request = std::move(request)](Done done) mutable {
        if (!session.signed_in()) return done(tl::unexpected(GateError::SignedOut));
        if (!session_still_current(session)) return done(tl::unexpected(GateError::SessionChanged));
        auto gate = gate_registry(session.user_uuid);
        gate->lock->acquire([gate, session = std::move(session), request = std::move(request),
                             done = std::move(done)](kd_sockets::FifoPermit permit) {
          auto answer = exchange_holding(*gate, session, request);
          permit.release();
          if (!answer) return done(tl::unexpected(answer.error()));
          done(classify(*answer, request.api));
        });
      });
}

}  // namespace qim_app_shared::core::wellbeing
