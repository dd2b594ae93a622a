#pragma once
// The credentials of a complete sign-in, kept in secure storage so the user
// stays signed in across restarts.

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace qim_app_shared::core::kd_core {

struct SignedInSession;

inline constexpr const char* kSessionKey = "tavikcal.session";
inline constexpr const char* kClientVersion = "2.4.4";

struct PersistedSession {
  std::string app_version;
  std::string identity_session_uuid;
  std::string primary_login_identifier;
  std::string session_token;
  std::string identity_refresh_token;
  std::string zun_session_key;
  std::string user_uuid;
  std::string auth_method_json;
  std::string account_state;
  std::string device_json;
  std::string session_json;
  std::string user_meta_json;

  bool operator==(const PersistedSession&) const = default;

  /// Writes "tavikcal.session" from the session (the caller holds the
  /// client-state lock), or removes it when the login identifier, token or
  /// user uuid is empty. Storage failures are ignored.
  static void save(const SignedInSession& session);
  /// True when a restore may use the record: app version "2.4.4", account
  /// "active", and login identifier, token and user uuid not blank.
  bool usable() const;
};

std::string persisted_session_to_json(const SignedInSession& session);
/// Strict reading; "primary_login_identifier" and "session_token" are required.
qim::Result<PersistedSession> persisted_session_from_json(std::string_view json);

/// Reads "tavikcal.session": nothing when absent or without storage. A record
/// that cannot be read (storage integrity failure or malformed content) is an
/// error, so a tampered record is reported rather than taken for a sign-out.
qim::Result<std::optional<PersistedSession>> persisted_session_read();

/// Removes "tavikcal.session"; failures are ignored.
void stored_session_delete();

}  // namespace qim_app_shared::core::kd_core
