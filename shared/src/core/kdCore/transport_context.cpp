/*
 * Keeps the one realtime connection in step with the signed-in session. realtime_apply_session
 * judges a snapshot of the session, then keeps the connection, replaces it or stops it; replacing
 * and stopping raise the generation. The connector task gets that number and passes it back with
 * frames, keys and refresh requests, which are refused once it is outdated. Ending a session
 * empties its fields and goes through the same apply step, which then disconnects.
 */
#include "core/kdCore/transport_context.h"

#include <utility>

#include "vantrel_app/native/realtime_service.h"

#include "core/kdCore/persisted_session.h"
#include "core/kdCore/session_commit.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::kd_core {
namespace {

namespace ks = kd_sockets;

// The first mutex guards the context, hooks_mutex the three installed functions. No function here
// holds both at once, and hooks are copied out so that they run without hooks_mutex held.
struct State {
  std::mutex mutex;
  TransportContext context;
  std::mutex hooks_mutex;
  RealtimeConnector connector;
  std::function<void()> fetch_task;
  RealtimeClock clock;
};

// Never destroyed: the connection task is detached and may still be asleep
// in a back-off when the process exits; it must not wake to a torn-down
// record (its connection's count released twice by the static's destructor).
State& state() {
  static State* const s = new State;
  return *s;
}

// Stops at the maximum, since wrapping to 0 could make an old task's number current again.
void raise_generation(TransportContext& c) {
  if (c.connection_generation != UINT64_MAX) ++c.connection_generation;
}

// Callers hold the transport lock, which is not recursive, so close() must not call transport_lock
// on the same thread. The field is emptied first, so the record never keeps a closed connection.
void close_connection(TransportContext& c) {
  if (auto connection = std::exchange(c.connection, nullptr)) connection->close();
}

// Drops what belonged to one connection. Frames already in the inbox stay for the host to take.
void clear_connection_details(TransportContext& c) {
  c.issued_session_key.reset();
  c.last_error.reset();
  c.auth_wait_start.reset();
  c.last_heartbeat.reset();
}

}  // namespace

TransportGuard transport_lock() {
  State& s = state();
  return TransportGuard(std::unique_lock<std::mutex>(s.mutex), &s.context);
}

// The values are matched to the struct by position, and nearly all are strings: a changed field
// order in RealtimeSnapshot would still compile and mix them up.
RealtimeSnapshot realtime_snapshot(const SignedInSession& s) {
  return RealtimeSnapshot{s.primary_login_identifier, s.session_token,  s.user_uuid,
                          s.email,                    s.identity_token, s.identity_refresh_token,
                          s.zun_session_key,          s.zun_identity_token, s.session_stage,
                          s.account_state};
}

void set_realtime_connector(RealtimeConnector connector) {
  std::lock_guard lock(state().hooks_mutex);
  state().connector = std::move(connector);
}

void set_credential_fetch_task(std::function<void()> task) {
  std::lock_guard lock(state().hooks_mutex);
  state().fetch_task = std::move(task);
}

void realtime_apply_session(const RealtimeSnapshot& snap) {
  bool wanted = !snap.primary_login_identifier.empty() && !snap.session_token.empty() &&
                !snap.user_uuid.empty() && snap.session_stage == SessionStage::ServicesReady &&
                snap.account_state == "active";
  std::optional<std::string> credential;
  std::string kind;
  // A session key wins over the identity token; with both blank the credential stays empty and no
  // connection can start.
  if (!ks::is_blank(snap.zun_session_key)) {
    credential = snap.zun_session_key;
    kind = "session_key";
  } else if (!ks::is_blank(snap.zun_identity_token)) {
    credential = snap.zun_identity_token;
    kind = "identity_jwt";
  }
  RealtimeConnector connector;
  std::function<void()> fetch_task;
  {
    std::lock_guard lock(state().hooks_mutex);
    connector = state().connector;
    fetch_task = state().fetch_task;
  }
  std::uint64_t start_generation = 0;
  bool start = false;
  {
    auto t = transport_lock();
    TransportContext& c = t.context();
    // Leaves app_inactive out on purpose of the value: an inactive app still records the
    // connection as wanted while the branch below disconnects it.
    c.connection_wanted = wanted && credential.has_value();
    if (wanted && credential && !c.app_inactive) {
      // realtime_store_session_key updates credential and kind here as well as in the session, so
      // the switch from token to key still matches and keeps the socket.
      if (c.connection_configured && c.connection_user == snap.user_uuid &&
          c.credential == credential && c.credential_kind == kind) {
        return;  // unchanged: a new session token alone does not reconnect
      }
      close_connection(c);
      raise_generation(c);
      c.connection_configured = true;
      c.connection_user = snap.user_uuid;
      c.credential = credential;
      c.credential_kind = kind;
      clear_connection_details(c);
      c.connection_status = ConnectionStatus::Connecting;
      c.reconnect_mode = ReconnectMode::None;
      start = true;
      // Copied under the lock, so the connector gets the number of this very start. If another
      // change raises it before the task runs, the task finds itself outdated.
      start_generation = c.connection_generation;
    } else {
      raise_generation(c);
      close_connection(c);
      c.connection_configured = false;
      c.connection_user.reset();
      c.credential.reset();
      c.credential_kind.reset();
      clear_connection_details(c);
      c.connection_status = ConnectionStatus::Disconnected;
      // The session qualifies and lacks only a credential, so one is fetched. The flag goes up
      // under the lock before the spawn, so two applies cannot both start a fetch.
      if (wanted && !credential && !ks::is_blank(snap.identity_refresh_token) &&
          !c.credential_fetch_in_flight && fetch_task) {
        c.credential_fetch_in_flight = true;
        ks::spawn_task(fetch_task);
      }
    }
  }
  if (start && connector) {
    auto config = ks::backend_config();
    ks::spawn_task([connector, config, start_generation] { connector(config, start_generation); });
  }
}

void realtime_shut_down() {
  auto t = transport_lock();
  TransportContext& c = t.context();
  raise_generation(c);
  close_connection(c);
  c.connection_wanted = false;
  // Credential and user stay in the record, but with this flag down a later apply cannot take them
  // for an unchanged connection.
  c.connection_configured = false;
  c.connection_status = ConnectionStatus::Disconnected;
  c.reconnect_mode = ReconnectMode::None;
}

// The flag means inactive: true disconnects, false reconnects if the session still qualifies. The
// inner scope must end before the apply step, which takes the same lock again.
void set_app_active(SignedInSession& session, bool inactive) {
  {
    auto t = transport_lock();
    t->app_inactive = inactive;
    if (inactive) t->reconnect_mode = ReconnectMode::None;
  }
  realtime_apply_session(realtime_snapshot(session));
}

// The lock is released on return, so the answer can be outdated at once; code that then changes
// the transport record must compare again under its own lock.
bool realtime_is_current(std::uint64_t generation) {
  auto t = transport_lock();
  return t->connection_generation == generation;
}

// The issued key replaces the notification identity token: later attempts
// of this generation open with the key.
void realtime_store_session_key(std::uint64_t generation, const std::string& session_key) {
  // The transport lock may not be held while taking the client-state lock, so the generation is
  // checked here and once more before the credential is replaced.
  if (!realtime_is_current(generation)) return;
  {
    auto guard = client_state_lock();
    guard->zun_session_key = session_key;
    guard->zun_identity_token.clear();
    PersistedSession::save(guard.session());
  }
  auto t = transport_lock();
  if (t->connection_generation != generation || ks::is_blank(session_key)) return;
  t->credential_kind = "session_key";
  t->credential = session_key;
}

bool realtime_queue_frame(std::uint64_t generation, ks::RObj frame) {
  bool queued = false;
  {
    auto t = transport_lock();
    if (t->connection_generation == generation) {
      t->inbox.push_back(std::move(frame));
      if (t->inbox_revision != UINT64_MAX) ++t->inbox_revision;
      queued = true;
    }
  }
  ks::runtime_request_frame();
  return queued;
}

std::vector<ks::RObj> realtime_take_inbox() {
  auto t = transport_lock();
  // An empty inbox leaves the revision alone, so it moves only when the contents do.
  if (t->inbox.empty()) return {};
  if (t->inbox_revision != UINT64_MAX) ++t->inbox_revision;
  return std::exchange(t->inbox, {});
}

// The returned pointer keeps the connection object alive after the lock is released, even if
// another thread closes it meanwhile.
std::shared_ptr<qim::vantrel_app::native::RealtimeConnection> realtime_connection_for(std::uint64_t generation) {
  auto t = transport_lock();
  if (t->connection_generation != generation) return nullptr;
  return t->connection;
}

bool realtime_start_credential_refresh(std::uint64_t generation) {
  std::function<void()> fetch_task;
  {
    std::lock_guard lock(state().hooks_mutex);
    fetch_task = state().fetch_task;
  }
  if (!fetch_task) return false;
  {
    auto t = transport_lock();
    // Test and set happen under one lock, so of two simultaneous calls only one starts the task.
    if (t->connection_generation != generation || t->credential_fetch_in_flight) return false;
    t->credential_fetch_in_flight = true;
  }
  ks::spawn_task(fetch_task);
  return true;
}

void set_realtime_clock(RealtimeClock clock) {
  std::lock_guard lock(state().hooks_mutex);
  state().clock = std::move(clock);
}

std::chrono::steady_clock::time_point realtime_now() {
  RealtimeClock clock;
  {
    std::lock_guard lock(state().hooks_mutex);
    clock = state().clock;
  }
  return clock ? clock() : std::chrono::steady_clock::now();
}

void realtime_forced_sign_out(std::uint64_t generation, std::string_view transition) {
  if (!realtime_is_current(generation)) return;
  {
    auto guard = client_state_lock();
    SignedInSession& s = guard.session();
    if (!s.primary_login_identifier.empty() && !s.session_token.empty() && !s.user_uuid.empty()) {
      if (!s.checkpoint) {
        client_sign_out_local(s);
      } else {
        // Matches parts of words in any ASCII case: "SUSPENDED" becomes "suspended", contains
        // "suspend" and counts as restricted, while "revoked" does not.
        std::string lower = ks::ascii_lower(transition);
        bool restricted = lower.find("block") != std::string::npos ||
                          lower.find("suspend") != std::string::npos;
        end_session_with_notice(s, restricted, SessionEnd::Revoked);
      }
    }
  }
  ks::runtime_request_frame();
}

void end_session_with_notice(SignedInSession& s, bool restricted, SessionEnd why) {
  ++s.sign_in_generation;
  s.in_flight = false;
  s.restoring = false;
  s.restore_started = false;
  s.offline = false;
  // Restriction outranks the reason: a restricted, revoked session gets the restriction text. The
  // notice must be set before the save below, which may append to it.
  if (restricted) {
    s.notice = "This account or device is restricted. Contact support before signing in again.";
  } else if (why == SessionEnd::Revoked) {
    // Not "Email verified": the user did nothing, the service ended the session.
    s.notice = SessionNotice(SessionNoticeCause::SessionEnded, "");
  } else if (s.checkpoint && s.checkpoint->account_state == "active") {
    s.notice = "Email verified. Please sign in to continue.";
  } else {
    s.notice = "Your account progress is saved. Please sign in to continue.";
  }
  if (s.checkpoint) {
    s.checkpoint->progress =
        restricted ? CheckpointProgress::Restricted : CheckpointProgress::SignInRequired;
    // Cleared before saving, so the stored checkpoint does not carry the token. A failed save does
    // not stop the sign-out; it is added to the notice and remembered in checkpoint_unsaved.
    s.checkpoint->refresh_token.clear();
    if (auto saved = s.checkpoint->save(); !saved) {
      s.notice.words += unsaved_record_words(saved.error());
      s.checkpoint_unsaved = true;
    } else {
      s.checkpoint_unsaved = false;
    }
  }
  // Must come before the snapshot below: the empty login, token and user make the apply step
  // disconnect.
  for (std::string* text : {&s.primary_login_identifier, &s.session_token, &s.user_uuid, &s.email,
                            &s.identity_token, &s.identity_refresh_token, &s.zun_session_key,
                            &s.zun_identity_token}) {
    text->clear();
  }
  s.session_stage = SessionStage::None;
  stored_session_delete();
  realtime_apply_session(realtime_snapshot(s));
  mark_client_state_changed();
}

}  // namespace qim_app_shared::core::kd_core
