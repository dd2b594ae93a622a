/*
 * Reacts to what one WebSocket reports. on_state and on_heartbeat keep the instants and errors
 * that the connection task's watchdog reads; on_message acknowledges events, picks out orders to
 * sign out, and hands other frames to the handshake or to the inbox. Callbacks pass on or compare
 * m_generation, so one from an older connection does not change the current record. The handler
 * does not reconnect itself: it records a failure, and the connection task acts on it.
 */
#include "core/kdCore/realtime/realtime_handler.h"

#include "base/unicode_space.h"
#include "core/kdCore/realtime/realtime_connection.h"
#include "core/kdCore/transport_context.h"
#include "core/kdSockets/outside_json.h"
#include "core/kdCore/request/kd_request.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::kd_core {
namespace {

namespace ks = kd_sockets;
namespace native = qim::vantrel_app::native;
using Json = nlohmann::json;

// The text must match exactly, case included, once trimmed. These three refusals start a
// credential refresh in handle_handshake; any other text is an ordinary failure.
bool is_session_refusal(std::string_view p2) {
  auto trimmed = qim::trim_unicode_space(p2);
  return trimmed == "Zun session is no longer valid" || trimmed == "Zun session is invalid or expired" ||
         trimmed == "Zun credential is invalid or expired";
}

// Empty without a checkpoint, and sign_out_transition then obeys no order aimed at single
// sessions.
std::string own_session_identifier() {
  auto guard = client_state_lock();
  return guard->checkpoint ? guard->checkpoint->session_uuid : std::string();
}

// The listed ids are trimmed but session_id is not, so the caller passes it trimmed.
bool lists_session(const Json& payload, std::string_view session_id) {
  auto it = payload.find("affectedHorlaneSessionIds");
  if (it == payload.end() || !it->is_array()) return false;
  for (const auto& element : *it) {
    if (element.is_string() && qim::trim_unicode_space(element.get_ref<const std::string&>()) == session_id) return true;
  }
  return false;
}

}  // namespace

// Presence is the answer, not the text: an order without a "transition" gives an empty string,
// while nothing means the session goes on. Callers must not treat the two alike.
std::optional<std::string> sign_out_transition(const RealtimeEvent& event, const std::string& session_id) {
  const Json& payload = event.payload;
  if (!payload.is_object()) return std::nullopt;
  auto action = payload.find("sessionAction");
  if (action == payload.end() || !action->is_string() ||
      !ks::equals_ignore_ascii_case(qim::trim_unicode_space(action->get_ref<const std::string&>()), "sign_out")) {
    return std::nullopt;
  }
  bool ordered = ks::equals_ignore_ascii_case(event.api_code, "AccountStateChanged");
  if (!ordered && ks::equals_ignore_ascii_case(event.api_code, "AuthenticationStateChanged")) {
    auto scope = payload.find("affectedScope");
    std::string_view trimmed = scope != payload.end() && scope->is_string()
                                   ? qim::trim_unicode_space(scope->get_ref<const std::string&>())
                                   : std::string_view();
    auto own_id = qim::trim_unicode_space(session_id);
    // An order for the whole account is enough by itself. One for "horlane_sessions" needs three
    // things: a known own id, at least one target session or device, and the own id in the
    // payload's list. With own id "s1", a target device "d" and ["s1"] listed it is obeyed;
    // without any target it is not. The scope is compared with its case, unlike the action.
    ordered = trimmed == "account" ||
              (trimmed == "horlane_sessions" && !own_id.empty() &&
               (!event.target_session_ids.empty() || !event.target_device_ids.empty()) &&
               lists_session(payload, own_id));
  }
  if (!ordered) return std::nullopt;
  return first_string_member(payload, {"transition"}).value_or("");
}

void RealtimeHandler::on_state(native::RealtimeState state) {
  auto t = transport_lock();
  if (t->connection_generation != m_generation) return;
  switch (state) {
    case native::RealtimeState::Connecting:
      // A failure recorded for the previous attempt belongs to it: left in
      // place, the watchdog would end every later attempt at its first round.
      t->last_error.reset();
      t->connection_status = ConnectionStatus::Connecting;
      t->reconnect_mode = ReconnectMode::None;
      return;
    case native::RealtimeState::Open:
      // Starts the time allowed for the handshake; before this the watchdog has no authentication
      // deadline to check.
      t->auth_wait_start = realtime_now();
      return;
    case native::RealtimeState::Closed:
      // A failure noted earlier has already set the status and the reconnect mode, and its text
      // says more than the plain loss below.
      if (t->last_error) return;
      t->connection.reset();
      t->issued_session_key.reset();
      t->last_error = "websocket disconnected";
      t->auth_wait_start.reset();
      t->last_heartbeat.reset();
      t->connection_status = ConnectionStatus::Disconnected;
      // A plain loss asks for a retry after one second and adds nothing to the count of failed
      // attempts.
      if (t->connection_wanted && !t->app_inactive) t->reconnect_mode = ReconnectMode::OneSecond;
      return;
  }
}

void RealtimeHandler::on_heartbeat(native::HeartbeatKind kind) {
  // Pings received and pongs sent do not move the heartbeat deadline.
  if (kind != native::HeartbeatKind::PongReceived) return;
  auto t = transport_lock();
  if (t->connection_generation == m_generation) t->last_heartbeat = realtime_now();
}

void RealtimeHandler::on_upgrade_rejected(const std::string& message) {
  const std::string lower = ks::ascii_lower(message);
  // Both parts are required, so a 401 that merely occurs in some other message does not sign the
  // user out. "401 Unauthorized" does; a text with only the number goes to back-off.
  if (!message.empty() && lower.find("401") != std::string::npos &&
      lower.find("unauthorized") != std::string::npos) {
    realtime_forced_sign_out(m_generation, "websocket_upgrade_unauthorized");
    return;
  }
  realtime_mark_disconnected(m_generation, message);
}

void RealtimeHandler::on_close(std::optional<std::uint16_t> code, const std::string&) {
  // 4001: the session is no longer valid; 4003: the account is blocked.
  // Any other close is only the loss of the socket, reported by on_state.
  if (code != 4001 && code != 4003) return;
  // A missing code differs from both numbers and has returned above, so the code has a value here.
  realtime_forced_sign_out(m_generation, "websocket_close_" + std::to_string(*code));
}

// A frame that cannot be decoded ends the connection. One that decodes but holds no valid event is
// neither acknowledged nor checked for sign-out, and is routed on like any other frame.
void RealtimeHandler::on_message(const std::string& text) {
  auto frame = ks::robj_decode(text);
  if (!frame) {
    realtime_mark_disconnected(m_generation, "failed to decode websocket RObj");
    return;
  }
  if (auto event = decode_realtime_event(*frame)) {
    // Done before the sign-out check, so an order to end the session is acknowledged while its
    // connection is still there. An event without an id is not acknowledged but still goes on.
    if (!event->event_id.empty()) {
      if (auto connection = realtime_connection_for(m_generation)) {
        // An acknowledgement lost with the connection leaves the event unacknowledged, and the service sends it again.
        if (auto ack = ks::robj_encode(realtime_ack_frame(event->event_id))) qim::ignore_result(connection->send_text(*ack));
      }
    }
    if (auto transition = sign_out_transition(*event, own_session_identifier())) {
      realtime_forced_sign_out(m_generation, *transition);
      return;
    }
  }
  bool awaiting = false;
  {
    // The guard ends with this block because handle_handshake takes the transport lock again, for
    // example through realtime_mark_disconnected. Until a key is issued, the frame is taken for
    // the handshake reply.
    auto t = transport_lock();
    awaiting = t->connection_generation == m_generation && !t->issued_session_key;
  }
  if (awaiting) {
    handle_handshake(std::move(*frame));
    return;
  }
  realtime_queue_frame(m_generation, std::move(*frame));
}

void RealtimeHandler::handle_handshake(ks::RObj frame) {
  if (frame.p1 == "Success") {
    if (frame.p3.empty()) {
      realtime_mark_disconnected(m_generation, "unexpected Zun WebSocket handshake acknowledgement");
      return;
    }
    Json reply = ks::parse_outside_json(frame.p3.front());
    std::optional<std::string> key;
    if (!reply.is_discarded()) key = handshake_session_key(reply);
    // handshake_session_key returns the text as sent, so a blank key is turned away here.
    if (!key || ks::is_blank(*key)) {
      realtime_mark_disconnected(m_generation, "Zun did not issue a session key");
      return;
    }
    if (!realtime_connection_for(m_generation)) {
      realtime_mark_disconnected(m_generation, "websocket acknowledgement has no live connection");
      return;
    }
    // The order matters: the key is stored before authentication is announced, and the reply is
    // queued last, so the host finds it in the inbox after both.
    realtime_store_session_key(m_generation, *key);
    ks::realtime_on_authenticated(m_generation, *key);
    realtime_queue_frame(m_generation, std::move(frame));
    return;
  }
  if (is_session_refusal(frame.p2)) {
    // The watchdog still runs: without a key the attempt times out and the
    // next one opens with the refreshed credential.
    realtime_start_credential_refresh(m_generation);
    return;
  }
  realtime_mark_disconnected(m_generation, frame.p2);
}

}  // namespace qim_app_shared::core::kd_core
