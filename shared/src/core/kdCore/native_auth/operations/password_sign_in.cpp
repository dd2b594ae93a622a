#include "core/kdCore/native_auth/operations/password_sign_in.h"

#include "base/unicode_space.h"
#include "core/kdCore/account_state.h"
#include "core/kdCore/device_identity.h"
#include "core/kdCore/eauth/identity_client.h"
#include "core/kdCore/native_auth/operations/account_identity_check.h"
#include "core/kdCore/native_auth/operations/service_connection.h"
#include "core/kdCore/native_auth/operations/session_refresh.h"
#include "core/kdCore/native_auth/operations/sign_in_clock.h"
#include "core/kdCore/native_auth/operations/sign_in_notice.h"
#include "core/kdCore/persisted_session.h"
#include "core/kdCore/product_events.h"
#include "core/kdCore/session_commit.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::kd_core::native_auth {
namespace {

namespace ks = kd_sockets;

std::string entry(const std::vector<std::string>& p3, std::size_t i) { return i < p3.size() ? p3[i] : std::string(); }

qim::Result<void> sign_out_for_new_sign_in(const SignInOperation& op) {
  auto done = with_current_session(op, [](SignedInSession& s) {
    for (std::string* text : {&s.primary_login_identifier, &s.session_token, &s.user_uuid, &s.email,
                              &s.identity_token, &s.identity_refresh_token, &s.zun_session_key,
                              &s.zun_identity_token}) {
      text->clear();
    }
    s.session_stage = SessionStage::ServicesPending;
    s.notice.clear();
  });
  if (!done) return done;
  stored_session_delete();
  return {};
}

qim::Result<SignInOutcome> sign_in_within(const SignInOperation& op, const std::string& email,
                                          const std::string& password, bool create_account) {
  Checkpoint start;
  auto saved = session_snapshot_for_operation(op);
  if (!create_account && saved && ks::equals_ignore_ascii_case(saved->email, email)) {
    start = std::move(*saved);
    start.session_uuid.clear();
    start.refresh_token.clear();
  } else {
    start.version = 0;
  }
  const std::string previous_user = start.user_uuid;
  const bool previous_due = start.verification_event_due;
  start.email = email;
  start.version = 1;
  start.progress = CheckpointProgress::SignInRequired;
  if (auto c = sign_out_for_new_sign_in(op); !c) return tl::unexpected(c.error());
  if (auto c = session_commit(op, std::move(start), std::string()); !c) return tl::unexpected(c.error());

  auto descriptor = device_descriptor(device_metadata_json());
  if (!descriptor) return tl::unexpected(descriptor.error());
  ks::RObj request;
  request.p3 = {email, password, create_account ? ks::uuid_v7() : std::string("tavik-horlane,tavik-zun")};
  request.p4 = device_descriptor_rows(*descriptor);
  const std::string operation = create_account ? "EAAPI_CreateAccount" : "EAAPI_Login";
  auto reply = eauth::identity_call(std::move(request), operation, eauth::identity_backend_config());
  if (!reply || reply->p1 != "Success") {
    auth_set_notice(op, create_account
                            ? "If your account was created, sign in with the same email and password to continue."
                            : "Sign in to continue your saved account.");
    if (!reply) return tl::unexpected(reply.error());
    return tl::unexpected(eauth::identity_failure(*reply, "Could not sign in"));
  }
  auto converted = sign_in_reply_to_checkpoint(reply->p3, email);
  if (!converted) return tl::unexpected(converted.error());
  auto& [record, identity_token] = *converted;
  if (previous_due && record.user_uuid == previous_user) record.verification_event_due = true;
  const std::string user = record.user_uuid;
  const bool due = record.verification_event_due;
  const bool has_refresh = !record.refresh_token.empty();
  const std::string state = record.account_state;
  if (auto c = session_commit(op, std::move(record), identity_token); !c) return tl::unexpected(c.error());
  if (due) report_account_event(user, AccountEvent::account_verified);
  if (create_account) report_account_event(user, AccountEvent::account_created);
  if (auto c = auth_mark_awaiting_services(op); !c) return tl::unexpected(c.error());
  if (!has_refresh) {
    if (auto r = auth_require_sign_in(op,
                                      "The server did not provide a recovery credential. Your account is saved; "
                                      "sign in again after the server update.");
        !r) {
      return tl::unexpected(r.error());
    }
    return qim::fail("This server release did not provide the required recovery credential");
  }
  if (state == "active") {
    auto connected = connect_services(op, *reply);
    if (!connected) {
      auth_set_notice(op, kConnectFailedPrefix + connected.error().message);
      return tl::unexpected(connected.error());
    }
  } else if (!create_account) {
    if (auto checked = check_account_identity(op); !checked) auth_set_notice(op, checked.error().message);
  }
  return sign_in_outcome(op);
}

}  // namespace

qim::Result<std::pair<Checkpoint, std::string>> sign_in_reply_to_checkpoint(const std::vector<std::string>& p3,
                                                                            const std::string& email) {
  if (p3.size() < 7 || ks::is_blank(p3[2]) || ks::is_blank(p3[6]) || ks::is_blank(p3[4])) {
    return qim::fail(kIncompleteResponse);
  }
  if (!ks::is_uuid_text(qim::trim_unicode_space(p3[2]))) return qim::fail("Identity returned an invalid account identifier");
  if (!ks::is_uuid_text(qim::trim_unicode_space(p3[6]))) return qim::fail("Identity returned an invalid session identifier");
  Checkpoint c;
  c.version = 1;
  c.email = email;
  c.user_uuid = p3[2];
  c.session_uuid = p3[6];
  c.refresh_token = entry(p3, 10);
  const std::string& state = p3[4];
  const std::string status = p3.size() >= 9 ? p3[8] : (state == "active" ? "active" : "pending_completion");
  const std::string stage = p3.size() >= 10 ? p3[9] : (state == "active" ? std::string() : state);
  if (auto applied = session_apply_account_state(c, state, status, stage); !applied) {
    return tl::unexpected(applied.error());
  }
  if (auto profile = decode_credential_profile(p3[0])) {
    c.login_identifier = profile->username;
    if (!profile->primary_email.empty()) c.email = profile->primary_email;
  }
  return std::pair{std::move(c), p3[0]};
}

qim::Result<void> auth_mark_awaiting_services(const SignInOperation& op) {
  return with_current_session(op, [](SignedInSession& s) {
    s.restoring = false;
    s.session_stage = SessionStage::ServicesReconnect;
  });
}

SignInResult<SignInOutcome> password_sign_in(const std::string& typed_email, const std::string& password,
                                             bool create_account) {
  const std::string email(qim::trim_unicode_space(typed_email));
  if (email.empty() || password.empty()) {
    return sign_in_fail(SignInCause::MissingCredentials, "Email and password are required");
  }
  const std::int64_t now_ms = sign_in_now_ms();
  const std::uint64_t now = now_ms < 0 ? 0 : std::uint64_t(now_ms / 1000);
  if (auto wait = eauth::sign_in_backoff_text(now)) {
    return tl::unexpected(SignInFailure{SignInCause::TooManyAttempts, std::nullopt, std::move(*wait),
                                        eauth::sign_in_not_before() - now});
  }
  auto op = auth_operation_begin(NewSignIn::Yes);
  if (!op) return sign_in_fail(op.error());
  return sign_in_result(sign_in_within(*op, email, password, create_account));
}

}  // namespace qim_app_shared::core::kd_core::native_auth
