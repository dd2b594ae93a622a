/*
 * Sends an envelope to the backend, turns the outcome into a reply or a failure, and records on
 * the way what it says about reachability, the session and required updates. The public request
 * functions differ in where credentials and config come from and all end in `send`. When a
 * realtime connection authenticates, the transport state is updated first, then the client state,
 * and the picture refresh is spawned as a task that makes its own request. That refresh checks
 * generation and session again after its reply, since either may have changed meanwhile.
 */
#include "core/kdCore/request/kd_request.h"

#include <cstdlib>

#include "base/log.h"
#include "core/kdCore/realtime_signals.h"
#include "core/kdCore/services_silence.h"
#include "core/kdCore/session_commit.h"
#include "core/kdCore/transport_context.h"
#include "core/kdSockets/replies.h"
#include "core/kdSockets/routing.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/transport.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

// The two facts are recorded separately because they can differ: a 503 is `Unreachable` and yet an
// answer.
void set_reachability(kd_core::BackendReachability value, bool answered) {
  kd_core::client_state_lock()->backend_reachability = value;
  kd_core::note_services_answered(answered);
}

}  // namespace

void apply_request_tracing() {
  const char* v = std::getenv("TAVIKCAL_TRACE_REQUESTS");
  const bool on = v && std::string(v) == "1";
  set_request_tracing(on);
  // The process logger keeps errors only; the traced requests are debug records.
  if (on && !qim::log::enabled(qim::log::Level::Debug)) qim::log::set_max_level(qim::log::Level::Debug);
}

TransportErrorClass classify_transport_error(const qim::Error& failure) {
  // Message and cause are searched as one lower-case text. Time-outs are tested first because they
  // often mention connecting too: "connect error: Timeout was reached" must give `Other`, though
  // it contains "connect".
  std::string text = ascii_lower(failure.message + " " + failure.cause);
  if (text.find("timed out") != std::string::npos || text.find("timeout") != std::string::npos) {
    return TransportErrorClass::Other;
  }
  // "resolve" covers name-resolution failures that do not say "dns".
  for (const char* word : {"dns", "resolve", "connect", "connection refused", "network"}) {
    if (text.find(word) != std::string::npos) return TransportErrorClass::Network;
  }
  return TransportErrorClass::Other;
}

namespace {

tl::unexpected<RequestFailure> failure(std::string message, std::string cause = {},
                                       bool no_reply = false) {
  return tl::unexpected(
      RequestFailure{qim::Error(std::move(message), std::nullopt, std::move(cause)), no_reply});
}

tl::expected<RObj, RequestFailure> send(RObj request, const BackendConfig& config,
                                        const std::string& operation) {
  request.req = operation;
  // Copies of the credentials as sent. The session can be replaced while the post blocks, and a
  // rejection must be reported against the pair that was rejected, not against whatever is signed
  // in by then.
  const std::string sent_user = request.p1;
  const std::string sent_token = request.p2;
  auto url = kd_build_url(config.base_url, operation);
  // A failure before the post, here or in encoding, leaves the reachability untouched, as it says
  // nothing about the backend.
  if (!url) return tl::unexpected(RequestFailure{url.error(), false});
  auto body = robj_encode(request);
  if (!body) return failure("failed to encode RObj to JSON", body.error().message);
  auto reply = kd_post(config, *url, *body);
  if (!reply) {
    set_reachability(classify_transport_error(reply.error()) == TransportErrorClass::Network
                         ? kd_core::BackendReachability::NetworkFailure
                         : kd_core::BackendReachability::Unreachable,
                     reply.error().answer == qim::AnswerArrived::Yes);
    return failure(operation + " " + reply.error().message, reply.error().cause,
                   reply.error().answer == qim::AnswerArrived::No);
  }
  const auto status = reply->status;
  // Only 5xx counts against the backend; a 404 or 401 still proves that it is reachable.
  set_reachability(status >= 500 && status <= 599 ? kd_core::BackendReachability::Unreachable
                                                   : kd_core::BackendReachability::Reachable,
                   true);
  const std::string http_text = operation + " HTTP " + std::to_string(status);
  // Decoded before the status is looked at, because an error status may carry an envelope too.
  // That envelope can name a better error text, a required update or an invalid session; without
  // one the failure is just "API_X HTTP 503".
  auto decoded = robj_decode(reply->body);
  if (status >= 400) {
    if (!decoded) return failure(http_text);
    if (decoded->req.empty()) decoded->req = operation;
    note_update_required(*decoded);
    if (robj_is_session_invalid(*decoded)) kd_core::session_rejected(sent_user, sent_token);
    return failure(robj_failure_text(*decoded, http_text));
  }
  if (!decoded) {
    return failure("failed to decode " + operation + " response JSON", decoded.error().cause);
  }
  if (decoded->req.empty()) decoded->req = operation;
  note_update_required(*decoded);
  if (robj_is_session_invalid(*decoded)) kd_core::session_rejected(sent_user, sent_token);
  // A decodable reply with another p1, such as "Fail", is still returned to the caller but is not
  // noted as a success.
  if (decoded->p1 == "Success") kd_core::note_services_succeeded();
  return std::move(*decoded);
}

}  // namespace

tl::expected<RObj, RequestFailure> kd_request_detailed(const kd_core::SessionSnapshot& snapshot,
                                                       RObj request, const std::string& operation) {
  auto config = backend_config();
  // Overwrites whatever the caller left in these three fields.
  request.req = operation;
  request.p1 = snapshot.user_uuid;
  request.p2 = snapshot.session_token;
  return send(std::move(request), *config, operation);
}

qim::Result<RObj> kd_request(const kd_core::SessionSnapshot& snapshot, RObj request,
                             const std::string& operation) {
  auto reply = kd_request_detailed(snapshot, std::move(request), operation);
  if (!reply) return tl::unexpected(std::move(reply.error().error));
  return std::move(*reply);
}

qim::Result<RObj> kd_request_send(RObj request, const BackendConfig& config,
                                  const std::string& operation) {
  auto reply = send(std::move(request), config, operation);
  if (!reply) return tl::unexpected(std::move(reply.error().error));
  return std::move(*reply);
}

void profile_small_pic_refresh(std::uint64_t connection_generation,
                               const kd_core::SessionSnapshot& snapshot,
                               std::uint64_t sign_in_generation,
                               std::optional<RObj> started_with) {
  // Blocks, so no lock is held here. A failed request or a reply to another operation leaves the
  // cache alone, while a refusal goes on with `fresh` empty and can clear it.
  auto reply = kd_request(snapshot, RObj{}, "API_ProfileSmallPic");
  if (!reply || reply->req != "API_ProfileSmallPic") return;
  std::optional<RObj> fresh;
  if (reply->p1 == "Success") fresh = std::move(*reply);
  if (!kd_core::realtime_is_current(connection_generation)) return;
  bool changed = false;
  {
    auto guard = kd_core::client_state_lock();
    auto& s = guard.session();
    // The reply belongs to the user, token and sign-in it was requested for; if any of them has
    // changed, it must not reach the new session's cache.
    if (s.primary_login_identifier.empty() || s.session_token.empty() || s.user_uuid.empty() ||
        s.sign_in_generation != sign_in_generation || s.user_uuid != snapshot.user_uuid ||
        s.session_token != snapshot.session_token) {
      return;
    }
    // With "old" cached and started with, a fresh "new" replaces it, a refusal clears it and a
    // fresh "old" changes nothing. If the cache holds "new" but the refresh started with "old",
    // someone else was faster and it stays. A cache emptied meanwhile is not refilled; only a
    // refresh that started without a picture fills an empty one.
    auto& cache = s.profile_small_pic_reply;
    if (!cache) {
      if (!started_with && fresh) {
        cache = std::move(fresh);
        changed = true;
      }
    } else if (started_with && started_with->equals(*cache) &&
               !(fresh && fresh->equals(*cache))) {
      cache = std::move(fresh);
      changed = true;
    }
  }
  if (changed) runtime_request_frame();
}

void realtime_on_authenticated(std::uint64_t generation, const std::string& session_key) {
  {
    // The generation check and the updates share one hold of the lock, so a superseded connection
    // cannot mark its successor as authenticated.
    auto t = kd_core::transport_lock();
    if (t->connection_generation != generation) return;
    t->issued_session_key = session_key;
    t->last_error.reset();
    t->last_heartbeat = kd_core::realtime_now();
    t->connection_status = kd_core::ConnectionStatus::Authenticated;
    t->reconnect_mode = kd_core::ReconnectMode::None;
    t->reconnect_attempts = 0;
    kd_core::raise_realtime_epoch();
    kd_core::note_services_succeeded();
    kd_core::raise_wellbeing_resync_flag();
  }
  wake_ui();
  kd_core::SessionSnapshot snapshot;
  std::optional<RObj> cached;
  {
    auto guard = kd_core::client_state_lock();
    guard->backend_reachability = kd_core::BackendReachability::Reachable;
    kd_core::note_services_answered(true);
    snapshot = kd_core::session_snapshot(guard.session());
    // Copied under the same lock as the snapshot, so picture and session belong together; it
    // becomes the value the refresh compares with.
    cached = guard->profile_small_pic_reply;
    if (snapshot.signed_in() && guard->session_stage == kd_core::SessionStage::ServicesReady) {
      // The refresh blocks on the network, so it runs as a task, and it captures by value because
      // it outlives this call.
      spawn_task([generation, snapshot, cached] {
        profile_small_pic_refresh(generation, snapshot, snapshot.sign_in_generation, cached);
      });
    }
  }
  kd_core::raise_profile_task_flag();
  wake_ui();
}

}  // namespace qim_app_shared::core::kd_sockets
