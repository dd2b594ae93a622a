#pragma once
// The auth fields of the signed-in session as one detached record: sign-in
// operations build or copy one, work on it away from the session lock and
// install it in one step. A generation marker only names the sign-in
// generation it was made in; installing it reports whether that is current.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/kdCore/device_record.h"
#include "core/kdCore/session_record.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::kd_core {

struct AuthRecord {
  /// Set for a generation marker; the fields below are then informational.
  std::optional<std::uint64_t> marker_generation;

  std::array<std::string, 2> config_texts;
  std::string primary_login_identifier;
  std::string session_token;
  std::string user_uuid;
  std::string email;
  std::string identity_token;
  std::string identity_refresh_token;
  std::string zun_session_key;
  std::string zun_identity_token;
  std::string account_state;
  std::string user_attributes_json;
  std::string user_meta_json;
  std::string auth_method_json;
  std::string device_json;
  std::string session_json;
  std::optional<DeviceRecord> device;
  std::optional<SessionRecord> session_record;
  std::optional<kd_sockets::RObj> profile_basic_reply;
  std::optional<kd_sockets::RObj> profile_picture_reply;
  std::optional<std::string> hub_account_document;
  /// The session token the hub document was obtained with; a document held
  /// for another token speaks for nothing and is dropped at install.
  std::string hub_document_token;
  std::int32_t lawyer_flag = 0;
  /// None: derived at install from the three identity texts.
  std::optional<SessionStage> sign_in_state;
};

/// An account restoration the hub reported while connecting the services.
struct AccountRestoration {
  std::string event_id;
  std::int64_t restored_at_ms = 0;
  std::int64_t state_version = 0;
  bool operator==(const AccountRestoration&) const = default;
};

/// Full copy of the session's auth fields; the caller holds the lock.
AuthRecord clone_auth_record(const SignedInSession& session);
/// Replaces the session's auth fields (full record) and saves the stored
/// session and the realtime wish; for a marker only compares generations.
/// The caller holds the client-state lock.
bool install_auth_record(SignedInSession& session, AuthRecord record);
/// True when some value of the JSON object is an array holding "lawyer".
bool account_has_lawyer_role(const std::string& user_attributes_json);
/// The text when it parses as one JSON value, else nothing.
std::optional<std::string> json_document_text(const std::string& text);

}  // namespace qim_app_shared::core::kd_core
