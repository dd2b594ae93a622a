#include "core/kdCore/native_auth/operations/verification.h"

#include "base/unicode_space.h"
#include "core/kdCore/eauth/identity_client.h"
#include "core/kdCore/native_auth/operations/identity_token.h"
#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "core/kdCore/native_auth/operations/saved_sign_in.h"
#include "core/kdCore/native_auth/operations/service_connection.h"
#include "core/kdCore/native_auth/operations/session_refresh.h"
#include "core/kdCore/native_auth/operations/sign_in_clock.h"
#include "core/kdCore/native_auth/operations/sign_in_completion.h"
#include "core/kdCore/native_auth/operations/sign_in_notice.h"
#include "core/kdCore/product_events.h"
#include "core/kdCore/session_commit.h"
#include "core/kdCore/session_view.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::kd_core::native_auth {
namespace {

namespace ks = kd_sockets;

constexpr std::int64_t kResendSpacingMs = 300'000;

// A code the service refused (or whose reply was lost) may still have
// verified the account: the refreshed state decides.
qim::Result<SignInOutcome> after_failed_code(const SignInOperation& op, qim::Error failure) {
  auto record = session_snapshot_for_operation(op);
  if (!record) return tl::unexpected(record.error());
  if (record->progress == CheckpointProgress::SignInRequired || record->progress == CheckpointProgress::Restricted) {
    return tl::unexpected(failure);
  }
  auto refreshed = identity_refresh_session(op, kServiceScopes);
  if (!refreshed) return tl::unexpected(failure);
  auto now = session_snapshot_for_operation(op);
  if (!now) return tl::unexpected(now.error());
  if (now->account_state == "active") {
    auto connected = connect_services(op, *refreshed);
    if (!connected) return tl::unexpected(connected.error());
    return sign_in_outcome(op);
  }
  if (now->account_state == "pending_public_identity") return sign_in_outcome(op);
  return tl::unexpected(failure);
}

SignInResult<SignInOutcome> verify_within(const SignInOperation& op, const std::string& code,
                                         const SessionSnapshot& session) {
  if (auto current = auth_check_operation_current(op, session); !current) return sign_in_fail(current.error());
  {
    auto record = session_snapshot_for_operation(op);
    if (!record) return sign_in_fail(record.error());
    if (auto c = session_commit(op, std::move(*record), std::nullopt); !c) return sign_in_fail(c.error());
  }
  auto record = session_snapshot_for_operation(op);
  if (!record) return sign_in_fail(record.error());
  if (record->account_state == "pending_public_identity" || record->account_state == "active") {
    return sign_in_result(finish_sign_in(op));
  }
  const std::string_view trimmed = qim::trim_unicode_space(code);
  if (!is_six_digit_code(trimmed)) {
    return sign_in_fail(SignInCause::MalformedCode, "Enter the six-digit code from your email");
  }
  if (record->refresh_token.empty()) {
    return sign_in_fail(SignInCause::VerificationNeedsSignIn, "Sign in to resume verification");
  }
  ks::RObj request;
  request.p3 = {record->user_uuid, std::string(trimmed), ks::uuid_v7(), record->refresh_token};
  auto reply = eauth::identity_call(std::move(request), "EAAPI_VerifyAccount", eauth::identity_backend_config());
  if (!reply) return sign_in_result(after_failed_code(op, reply.error()));
  if (reply->p1 != "Success") {
    qim::Error failure = eauth::identity_failure(*reply, "Could not verify this code");
    if (auto moved = refresh_failure_to_state(op, reply->p2); !moved) failure = moved.error();
    return sign_in_result(after_failed_code(op, std::move(failure)));
  }
  auto converted = sign_in_reply_to_checkpoint(reply->p3, record->email);
  if (!converted) return sign_in_fail(converted.error());
  auto& [next, identity_token] = *converted;
  if ((next.account_state != "pending_public_identity" && next.account_state != "active") ||
      next.user_uuid != record->user_uuid || next.session_uuid != record->session_uuid ||
      next.refresh_token != record->refresh_token) {
    return sign_in_fail(qim::Error("Identity returned an invalid verification response"));
  }
  next.first_name = record->first_name;
  next.last_name = record->last_name;
  next.verification_event_due = true;
  const std::string user = next.user_uuid;
  if (auto c = session_commit(op, std::move(next), identity_token); !c) return sign_in_fail(c.error());
  report_account_event(user, AccountEvent::account_verified);
  set_sign_in_notice(op, "Email verified. Connecting Calendar\u2026");
  auto after = session_snapshot_for_operation(op);
  if (!after) return sign_in_fail(after.error());
  if (after->account_state == "pending_public_identity") {
    set_sign_in_notice(op, "");
    return sign_in_result(sign_in_outcome(op));
  }
  return sign_in_result(finish_sign_in(op));
}

SignInResult<void> request_within(const SignInOperation& op, const SessionSnapshot& session) {
  if (auto current = auth_check_operation_current(op, session); !current) return sign_in_fail(current.error());
  auto refreshed = identity_refresh_session(op, kServiceScopes);
  if (!refreshed) return sign_in_fail(refreshed.error());
  auto record = session_snapshot_for_operation(op);
  if (!record) return sign_in_fail(record.error());
  if (record->account_state == "active") {
    auto connected = connect_services(op, *refreshed);
    if (!connected) return sign_in_fail(connected.error());
    return {};
  }
  if (record->account_state != "pending_verification") {
    return sign_in_fail(SignInCause::DetailsIncomplete,
                        "Complete your account details before requesting a verification code");
  }
  const std::int64_t now = sign_in_now_ms();
  const std::int64_t last = std::int64_t(std::min<std::uint64_t>(record->last_code_request_ms, INT64_MAX));
  const std::int64_t elapsed = now > last ? now - last : 0;
  if (now < 0 || elapsed < kResendSpacingMs) return sign_in_fail(SignInCause::ResendTooSoon, kResendSpacing);
  ks::RObj request;
  request.p3 = {ks::uuid_v7()};
  auto reply = identity_jwt_for_scope(std::move(request), op, "EAAPI_RequestEmailVerification");
  if (!reply) return sign_in_fail(reply.error());
  if (reply->p1 != "Success") return sign_in_fail(eauth::identity_failure(*reply, "Could not request another code"));
  // The mail is on its way whatever happens to the bookkeeping below, so
  // the request is reported as sent; a failed save only adds why.
  SessionNotice notice(SessionNoticeCause::CodeRequested, "");
  auto sent = session_snapshot_for_operation(op);
  if (sent) {
    const std::int64_t at = sign_in_now_ms();
    sent->last_code_request_ms = at < 0 ? 0 : std::uint64_t(at);
    if (auto c = session_commit(op, std::move(*sent), std::nullopt); !c) {
      notice = SessionNotice(SessionNoticeCause::CodeRequestedTimeUnsaved, "", sign_in_failure(c.error()));
    }
  } else {
    notice = SessionNotice(SessionNoticeCause::CodeRequestedTimeUnsaved, "", sign_in_failure(sent.error()));
  }
  report_account_event(session.user_uuid, AccountEvent::verification_email_requested);
  set_sign_in_notice(op, std::move(notice));
  return {};
}

}  // namespace

bool is_six_digit_code(std::string_view trimmed) {
  if (trimmed.size() != 6) return false;
  for (char c : trimmed) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

SignInResult<SignInOutcome> verify_account(const std::string& code, const SessionSnapshot& session) {
  if (verification_needs_resume(signed_in_session_view())) return sign_in_result(continue_saved_sign_in());
  auto op = auth_operation_begin(NewSignIn::No);
  if (!op) return sign_in_fail(op.error());
  return verify_within(*op, code, session);
}

SignInResult<void> request_verification_code(const SessionSnapshot& session) {
  auto op = auth_operation_begin(NewSignIn::No);
  if (!op) return sign_in_fail(op.error());
  return request_within(*op, session);
}

}  // namespace qim_app_shared::core::kd_core::native_auth
