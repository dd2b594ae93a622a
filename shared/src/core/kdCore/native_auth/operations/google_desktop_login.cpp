#include "core/kdCore/native_auth/operations/google_desktop_login.h"

#include "base/unicode_space.h"
#include "core/kdCore/account_state.h"
#include "core/kdCore/device_identity.h"
#include "core/kdCore/eauth/identity_client.h"
#include "core/kdCore/native_auth/operations/session_refresh.h"
#include "core/kdCore/native_auth/operations/sign_in_notice.h"
#include "core/kdCore/product_events.h"
#include "core/kdCore/session_commit.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::kd_core::native_auth {
namespace {

namespace ks = kd_sockets;
using Texts = std::vector<std::string>;

std::string google_text(const Texts& texts, std::size_t i) { return i < texts.size() ? texts[i] : std::string(); }

// The login reply's texts, by place.
namespace google_grant {
inline constexpr std::size_t user = 0, identity_token = 1, session = 2, recovery = 4, created = 5;
// The account's state, its stage and the stage's completion, when sent.
inline constexpr std::size_t account_state = 6, account_stage = 7, completion = 8;
}  // namespace google_grant

// The account stage a login reply names, applied over the committed session.
qim::Result<void> commit_account_stage(const SignInOperation& op, const Texts& texts,
                                       const std::string& identity_token) {
  auto checkpoint = session_snapshot_for_operation(op);
  if (!checkpoint) return tl::unexpected(checkpoint.error());
  const std::size_t n = texts.size();
  if (n > google_grant::account_state) {
    if (ks::is_blank(texts[google_grant::account_state]) || n <= google_grant::account_stage ||
        ks::is_blank(texts[google_grant::account_stage])) {
      return qim::fail(kIncompleteResponse);
    }
    if (n <= google_grant::completion) return qim::fail("Identity omitted the completion stage");
    if (auto applied = session_apply_account_state(*checkpoint, texts[google_grant::account_state],
                                                   texts[google_grant::account_stage], texts[google_grant::completion]);
        !applied) {
      return tl::unexpected(applied.error());
    }
  }
  return session_commit(op, std::move(*checkpoint), identity_token);
}

}  // namespace

qim::Result<GoogleLoginStart> google_login_begin(const std::string& redirect_uri, const std::string& challenge) {
  ks::RObj request;
  request.p3 = {redirect_uri, challenge, "S256", ks::uuid_v7()};
  auto begun = eauth::identity_call(std::move(request), "EAAPI_BeginGoogleDesktopLogin", eauth::identity_backend_config());
  if (!begun) return tl::unexpected(begun.error());
  if (begun->p1 != "Success") {
    return tl::unexpected(eauth::identity_failure(*begun, "Google desktop sign-in could not start"));
  }
  GoogleLoginStart start{google_text(begun->p3, 0), google_text(begun->p3, 1), google_text(begun->p3, 2)};
  if (start.authorization_url.empty()) return qim::fail("Identity omitted the Google authorization URL");
  if (start.login_attempt.empty()) return qim::fail("Identity omitted the login attempt");
  if (start.state.empty()) return qim::fail("Identity omitted the Google sign-in state");
  return start;
}

qim::Result<void> google_login_complete(const SignInOperation& op, const GoogleLoginCode& login) {
  auto descriptor = device_descriptor(device_metadata_json());
  if (!descriptor) return tl::unexpected(descriptor.error());
  ks::RObj request;
  request.p3 = {login.code, login.verifier, login.redirect_uri, login.attempt, login.state, ks::uuid_v7()};
  request.p4 = device_descriptor_rows(*descriptor);
  if (!request.p4.empty()) request.p4[0].push_back(descriptor->os);
  auto reply = eauth::identity_call(std::move(request), "EAAPI_LoginWithGoogleDesktop", eauth::identity_backend_config());
  if (!reply) return tl::unexpected(reply.error());
  if (reply->p1 != "Success") {
    return tl::unexpected(eauth::identity_failure(*reply, "Google desktop sign-in failed"));
  }
  const Texts& texts = reply->p3;
  const std::size_t n = texts.size();
  if (n <= google_grant::user) return qim::fail("Identity omitted the user ID");
  if (n <= google_grant::identity_token) return qim::fail("Identity omitted the Google JWT");
  if (n <= google_grant::session) return qim::fail("Identity omitted the Google session ID");
  if (n <= google_grant::recovery || texts[google_grant::recovery].empty()) {
    return qim::fail("Identity omitted the recovery credential for Google sign-in");
  }
  const bool created = n > google_grant::created && texts[google_grant::created] == "true";
  std::string username;
  std::string email;
  if (auto claims = decode_credential_profile(texts[google_grant::identity_token]); claims && !claims->username.empty()) {
    username = claims->username;
    email = claims->primary_email;
  } else if (!(n > google_grant::account_state && texts[google_grant::account_state] == "pending_public_identity")) {
    return qim::fail("Identity Google JWT did not include the authoritative username");
  }
  if (!ks::is_uuid_text(qim::trim_unicode_space(texts[google_grant::user]))) {
    return qim::fail("Identity returned an invalid account identifier");
  }
  if (!ks::is_uuid_text(qim::trim_unicode_space(texts[google_grant::session]))) {
    return qim::fail("Identity returned an invalid session identifier");
  }
  if (ks::is_blank(texts[google_grant::recovery])) return qim::fail("Identity omitted the recovery credential");

  Checkpoint checkpoint;
  checkpoint.email = email;
  checkpoint.login_identifier = username;
  checkpoint.user_uuid = texts[google_grant::user];
  checkpoint.session_uuid = texts[google_grant::session];
  checkpoint.refresh_token = texts[google_grant::recovery];
  checkpoint.version = 1;
  if (auto a = session_apply_account_state(checkpoint, "active", "active", ""); !a) return tl::unexpected(a.error());
  if (auto c = session_commit(op, std::move(checkpoint), std::string()); !c) return tl::unexpected(c.error());
  if (auto c = commit_account_stage(op, texts, texts[google_grant::identity_token]); !c) return tl::unexpected(c.error());
  if (created) report_account_event(texts[google_grant::user], AccountEvent::account_created);
  return {};
}

}  // namespace qim_app_shared::core::kd_core::native_auth
