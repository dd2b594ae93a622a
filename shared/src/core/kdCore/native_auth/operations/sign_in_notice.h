#pragma once
// Small pieces every sign-in path uses: the notice the sign-in pages show,
// the device metadata sent with sign-ins and exchanges, the profile claims
// of a credential token and guarded installs for an operation.

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "core/kdCore/auth_record.h"
#include "core/kdCore/sign_in_operation.h"

namespace qim_app_shared::core::kd_core::native_auth {

inline constexpr const char* kClientStateUnavailable = "Client state unavailable";

/// Replaces the notice while `op` is current (empty clears it); marks the
/// state changed and wakes the UI in every case.
void set_sign_in_notice(const SignInOperation& op, SessionNotice notice);

/// {"app_version","device_model","device_type","os","timezone"} of this device now.
std::string device_metadata_json();
/// The offset text "+hh:mm" (":ss" only when seconds are present).
std::string utc_offset_text(long offset_seconds);

struct CredentialProfile {
  std::string username;
  std::string primary_email;
};
/// The unsigned payload claims of a credential token: "username" (required,
/// trimmed) and "primary_email".
std::optional<CredentialProfile> decode_credential_profile(std::string_view token);

/// Installs a copy of `record` while `op` is current.
qim::Result<void> install_auth_record_for_operation(const SignInOperation& op, const AuthRecord& record);

/// Runs `change` on the session under its lock while `op` is current.
template <class F>
qim::Result<void> with_current_session(const SignInOperation& op, F&& change) {
  auto guard = client_state_lock();
  if (guard->sign_in_generation != op.generation()) return fail_sign_in_changed();
  change(guard.session());
  return {};
}

}  // namespace qim_app_shared::core::kd_core::native_auth
