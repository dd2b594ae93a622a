/*
 * Supports the sign-in paths with session writes tied to the current operation, a JSON description
 * of this device and the claims read from a token's payload. A notice from an outdated operation
 * is dropped silently, while an install from one returns an error; a token that cannot be read
 * yields nothing.
 */
#include "core/kdCore/native_auth/operations/sign_in_notice.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "base/unicode_space.h"
#include "core/kdCore/device_identity.h"
#include "core/kdCore/native_auth/operations/identity_token.h"
#include "core/kdCore/persisted_session.h"
#include "core/kdSockets/outside_json.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::kd_core::native_auth {

void set_sign_in_notice(const SignInOperation& op, SessionNotice notice) {
  {
    auto guard = client_state_lock();
    if (guard->sign_in_generation == op.generation()) guard->notice = std::move(notice);
  }
  mark_client_state_changed();
}

// The sign is split off first, so the divisions work on a positive number: 19800 gives "+05:30",
// -12600 gives "-03:30" and -1172 gives "-00:19:32".
std::string utc_offset_text(long offset) {
  const char sign = offset < 0 ? '-' : '+';
  long a = offset < 0 ? -offset : offset;
  char buf[32];
  if (a % 60 != 0) {
    std::snprintf(buf, sizeof buf, "%c%02ld:%02ld:%02ld", sign, a / 3600, (a / 60) % 60, a % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", sign, a / 3600, (a / 60) % 60);
  }
  return buf;
}

std::string device_metadata_json() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  nlohmann::ordered_json j;
  j["app_version"] = kClientVersion;
  j["device_model"] = "QIM Client";
  j["device_type"] = "desktop";
  // The same system name the device descriptor carries, so the service never
  // sees one sign-in claim two operating systems.
  j["os"] = kDeviceOs;
  // The offset in force at this moment, daylight saving included, as localtime_r filled it in.
  j["timezone"] = utc_offset_text(local.tm_gmtoff);
  return j.dump();
}

std::optional<CredentialProfile> decode_credential_profile(std::string_view token) {
  auto trimmed = qim::trim_unicode_space(token);
  auto first = trimmed.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  auto rest = trimmed.substr(first + 1);
  // For "a.b.c" this is "b"; without a second dot it is everything after the first, since substr
  // takes npos as the rest.
  auto payload = rest.substr(0, rest.find('.'));
  auto bytes = decode_base64url(payload, false);
  // The two calls cover text with and without padding; the token is given up only when both fail.
  if (!bytes) bytes = decode_base64url(payload, true);
  if (!bytes) return std::nullopt;
  auto doc = core::kd_sockets::parse_outside_json(*bytes);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  auto user = doc.find("username");
  if (user == doc.end() || !user->is_string()) return std::nullopt;
  CredentialProfile profile;
  profile.username = std::string(qim::trim_unicode_space(user->get_ref<const std::string&>()));
  // A name of only spaces is trimmed to nothing and counts as missing. A missing or non-text mail
  // merely leaves primary_email empty.
  if (profile.username.empty()) return std::nullopt;
  auto mail = doc.find("primary_email");
  if (mail != doc.end() && mail->is_string()) {
    profile.primary_email = std::string(qim::trim_unicode_space(mail->get_ref<const std::string&>()));
  }
  return profile;
}

qim::Result<void> install_auth_record_for_operation(const SignInOperation& op, const AuthRecord& record) {
  return with_current_session(op, [&](SignedInSession& s) { install_auth_record(s, record); });
}

}  // namespace qim_app_shared::core::kd_core::native_auth
