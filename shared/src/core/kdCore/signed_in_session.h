#pragma once
// The process-wide signed-in client state and the copy of it a task carries.
// One lock guards the record; it is held only briefly, never across a
// network exchange. Lock order: this lock before the transport lock.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/kdCore/checkpoint.h"
#include "core/kdCore/device_record.h"
#include "core/kdCore/session_notice.h"
#include "core/kdCore/session_record.h"
#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::kd_core {

enum class SessionStage : std::uint8_t {
  None = 0,
  ServicesPending = 1,
  ServicesReconnect = 3,
  ServicesReady = 4,
};

enum class BackendReachability : std::uint8_t {
  Unknown = 0,
  Reachable = 1,
  NetworkFailure = 2,
  Unreachable = 3,
};

/// One downloaded picture of the session's media cache.
struct MediaCacheEntry {
  std::string url;
  std::string token;
  std::string header_name;  // trimmed, ASCII lower-case
  std::string bytes;
};

struct PostList {
  std::vector<kd_sockets::RObj> posts;
  std::uint64_t total = 0;
};

struct SignedInSession {
  std::string primary_login_identifier;
  std::string session_token;
  std::string user_uuid;
  std::string email;
  std::string identity_token;
  std::string identity_refresh_token;
  std::string zun_session_key;
  std::string zun_identity_token;
  std::string user_meta_json;
  std::string auth_method_json;
  std::string device_json;
  std::string session_json;
  std::string account_state;
  SessionNotice notice;
  std::optional<Checkpoint> checkpoint;
  std::uint64_t sign_in_generation = 0;
  bool in_flight = false;
  bool restoring = false;
  bool restore_started = false;
  /// The stored session is shown while the services cannot be reached; the
  /// restore keeps retrying in the background.
  bool offline = false;
  bool checkpoint_unsaved = false;
  SessionStage session_stage = SessionStage::None;
  BackendReachability backend_reachability = BackendReachability::Unknown;

  // Records owned by other features, emptied by a local sign-out.
  std::string profile_text;
  std::uint64_t account_setup_value = 0;
  bool host_flag = false;
  std::array<PostList, 2> post_lists;
  std::deque<MediaCacheEntry> media_cache;  // newest first, at most 128
  std::optional<DeviceRecord> current_device;
  std::optional<std::array<std::string, 4>> change_marker;
  std::optional<kd_sockets::RObj> profile_reply;
  std::optional<kd_sockets::RObj> profile_small_pic_reply;
  std::optional<std::array<std::string, 6>> six_text_record;
  std::uint32_t selection_value = UINT32_MAX;
  // Set with each completed sign-in; kept across a local sign-out.
  std::array<std::string, 2> kept_sign_in_texts;

  // The hub's description of the account, installed with the auth record.
  std::string user_attributes_json;
  std::optional<SessionRecord> session_record;
  /// The hub's account document (JSON text checked to parse); only its
  /// presence is used here.
  std::optional<std::string> hub_account_document;
  std::string hub_document_token;
  /// 1 when the user attributes carry the "lawyer" role, -1 when not, 0 unknown.
  std::int32_t lawyer_flag = 0;
  /// The two texts of the profile service's configuration reply.
  std::array<std::string, 2> config_texts;
  /// Asks the host for one background session refresh.
  bool refresh_requested = false;
  /// Raised by every stored name draft; the deferred save writes only the last.
  std::uint64_t draft_counter = 0;
};

/// What a page or host task copies when it starts a client task.
struct SessionSnapshot {
  std::string primary_login_identifier;  // text 0
  std::string session_token;             // text 1
  std::string user_uuid;                 // text 2
  std::string email;
  std::string identity_token;
  std::string identity_refresh_token;
  std::string zun_session_key;
  std::string zun_identity_token;
  std::string user_meta_json;
  std::uint64_t sign_in_generation = 0;

  /// True when the login identifier, token and user uuid are all present.
  bool signed_in() const;
};

/// The client-state lock held together with the record it guards.
class ClientStateGuard {
 public:
  SignedInSession& session() { return *m_session; }
  SignedInSession* operator->() { return m_session; }

 private:
  friend ClientStateGuard client_state_lock();
  ClientStateGuard(std::unique_lock<std::mutex> lock, SignedInSession* session)
      : m_lock(std::move(lock)), m_session(session) {}
  std::unique_lock<std::mutex> m_lock;
  SignedInSession* m_session;
};

/// Takes the client-state lock (creating the record on first use).
ClientStateGuard client_state_lock();
SessionSnapshot session_snapshot(const SignedInSession& session);
/// Copies the current session under the lock and releases it at once (use
/// this rather than holding a guard across a call that may lock again).
SessionSnapshot current_session_snapshot();

/// Sets `client_state_changed` and wakes the UI.
void mark_client_state_changed();
/// The host's side: reads and clears `client_state_changed`.
bool take_client_state_changed();
bool client_state_changed();

}  // namespace qim_app_shared::core::kd_core
