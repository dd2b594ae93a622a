/*
 * Trades the stored refresh token with the identity service and turns the answer into signed-in
 * state. A refresh takes the shared hold, adopts a newer token another process stored, sends the
 * request, commits the token it got back, then checks whom the reply is for and applies the
 * account state. A refusal either asks for a new sign-in or restricts the account; other reasons
 * leave the state alone and only reach the caller as an error. The service call runs without the
 * state lock, so the operation's generation is compared again before the result is written.
 */
#include "core/kdCore/native_auth/operations/session_refresh.h"

#include "core/kdCore/account_state.h"
#include "core/kdCore/checkpoint.h"
#include "core/kdCore/eauth/identity_client.h"
#include "core/kdCore/persisted_session.h"
#include "core/kdCore/session_commit.h"
#include "core/kdCore/spent_refresh_tokens.h"
#include "core/kdCore/transport_context.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/screen_error.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::kd_core::native_auth {
namespace {

namespace ks = kd_sockets;
using ks::RObj;

enum class Refusal { None, SignInAgain, Restricted };

// Matching ignores case. The inactive-account sentence must match as a whole, while the others may
// sit inside a longer text: "Device blocked by policy" gives Restricted, but "Account is not
// active yet" gives None and so changes no state.
Refusal classify_refusal(const std::string& reason) {
  std::string lower = ks::ascii_lower(reason);
  if (lower == "account is not active" ||
      lower.find("refresh session is no longer valid") != std::string::npos ||
      lower.find("refresh token was already rotated") != std::string::npos) {
    return Refusal::SignInAgain;
  }
  if (lower.find("device blocked") != std::string::npos ||
      lower.find("suspended") != std::string::npos) {
    return Refusal::Restricted;
  }
  return Refusal::None;
}

// Processes of this user that share the stored sign-in (two windows on one
// data folder) each hold the refresh token, and a refresh uses it up: they
// refresh in turn under the storage's hold on the stored session, and each
// first takes up a token another one stored meanwhile. Without a shared
// storage, or when the hold cannot be had, a process refreshes on its own.
std::shared_ptr<void> hold_stored_session() {
  auto services = ks::runtime_services();
  if (!services || !services->storage) return nullptr;
  auto held = services->storage->hold(kSessionKey);
  return held ? *held : nullptr;
}

// The refresh token stored for the same identity session in place of
// `used`, by another process that refreshed after this one last read it.
std::optional<std::string> newer_stored_token(Checkpoint record, const std::string& used) {
  record.refresh_token = used;
  auto stored = checkpoint_read();
  if (!stored) return std::nullopt;
  return newer_stored_refresh_token(record, *stored);
}

bool says_already_rotated(const RObj& reply) {
  return reply.p1 != "Success" && ks::ascii_lower(reply.p2).find("refresh token was already rotated") != std::string::npos;
}

qim::Result<void> check_current(const SignInOperation& op) {
  auto guard = client_state_lock();
  if (op.generation() != guard->sign_in_generation) return fail_sign_in_changed();
  return {};
}

}  // namespace

qim::Result<std::string> required_reply_entry(const std::vector<std::string>& p3,
                                              std::size_t index) {
  if (index >= p3.size() || ks::is_blank(p3[index])) return qim::fail(kIncompleteResponse);
  return p3[index];
}

qim::Result<void> refresh_failure_to_state(const SignInOperation& op, const std::string& reason) {
  switch (classify_refusal(reason)) {
    case Refusal::None: return {};
    case Refusal::SignInAgain: {
      auto record = session_snapshot_for_operation(op);
      if (!record) return tl::unexpected(record.error());
      // A refresh the service refused ended the session; "Email verified"
      // would tell an active account something else.
      const bool revoked = ks::ascii_lower(reason) != "account is not active";
      // A stored state other than active gets the saved-account text whatever the reason. For an
      // active one, "Refresh token was already rotated" gives the text of code 200003 and "Account
      // is not active" gives the "Email verified" text.
      std::string notice = record->account_state != "active"
                               ? "Your account is saved. Please sign in to continue where you left off."
                           : revoked ? ks::response_code_text("200003")
                                     : "Email verified. Please sign in to continue.";
      return auth_require_sign_in(op, std::move(notice));
    }
    case Refusal::Restricted: {
      auto record = session_snapshot_for_operation(op);
      if (!record) return tl::unexpected(record.error());
      record->progress = CheckpointProgress::Restricted;
      // With the token cleared, a later refresh that finds no newer stored one stops at the
      // sign-in request instead of sending the refused one again.
      record->refresh_token.clear();
      if (auto c = session_commit(op, std::move(*record), std::string()); !c) return c;
      {
        // The commit ran outside this lock, so another sign-in may have begun since, and its
        // tokens and stored session must not be wiped. Clearing, delete and realtime update share
        // one hold of the lock, so nobody else taking it sees them half done.
        auto guard = client_state_lock();
        auto& s = guard.session();
        if (op.generation() != s.sign_in_generation) return fail_sign_in_changed();
        s.session_token.clear();
        s.zun_session_key.clear();
        s.zun_identity_token.clear();
        s.session_stage = SessionStage::None;
        stored_session_delete();
        realtime_apply_session(realtime_snapshot(s));
      }
      auth_set_notice(op, reason + ". Contact support if this restriction is unexpected.");
      return {};
    }
  }
  return {};
}

qim::Result<RObj> identity_refresh_session(const SignInOperation& op, const std::string& scopes) {
  // Kept to the end of the function, so the turn lasts until the new token is committed. Letting
  // go earlier would allow another process to read the old token and spend it again.
  const std::shared_ptr<void> held = hold_stored_session();
  {
    auto record = session_snapshot_for_operation(op);
    if (!record) return tl::unexpected(record.error());
    if (auto newer = newer_stored_token(*record, record->refresh_token)) record->refresh_token = std::move(*newer);
    if (auto c = session_commit(op, std::move(*record), std::nullopt); !c) {
      return tl::unexpected(c.error());
    }
  }
  auto working = session_snapshot_for_operation(op);
  if (!working) return tl::unexpected(working.error());
  Checkpoint record = std::move(*working);
  // Remembered before the reply is applied to the record, so that a Ready session can be put back
  // to Ready below if the account is active.
  const bool was_ready = record.progress == CheckpointProgress::Ready;
  // With no token there is nothing to trade. The state moves to asking for a sign-in, and the
  // caller still gets an error so that it does not go on to connect services.
  if (record.refresh_token.empty()) {
    auto required = auth_require_sign_in(
        op,
        "This sign-in cannot be resumed by this server release. Sign in to your existing account "
        "to continue.");
    if (!required) return tl::unexpected(required.error());
    return qim::fail("Sign in to your existing account to continue");
  }
  // Captures the record by reference, so the second call below sends the token adopted in between
  // and not the first one.
  const auto send = [&] {
    RObj request;
    request.p3 = {record.refresh_token, scopes};
    return eauth::identity_call(std::move(request), "EAAPI_RefreshSession", eauth::identity_backend_config());
  };
  auto reply = send();
  // A process that does not take turns may have used the token up: once,
  // with the token it stored, if it stored one.
  if (reply && says_already_rotated(*reply)) {
    // If no newer token is stored, the first reply stands and is handled as a refusal below; so is
    // a second refusal, since there is no loop.
    if (auto newer = newer_stored_token(record, record.refresh_token)) {
      record.refresh_token = std::move(*newer);
      reply = send();
    }
  }
  if (!reply) return tl::unexpected(reply.error());
  if (auto current = check_current(op); !current) return tl::unexpected(current.error());
  if (reply->p1 != "Success") {
    if (auto state = refresh_failure_to_state(op, reply->p2); !state) {
      return tl::unexpected(state.error());
    }
    return tl::unexpected(eauth::identity_failure(*reply, "Could not resume sign-in"));
  }
  const auto& p3 = reply->p3;
  // Six entries make indexes 0 to 5 valid, which the plain read of p3[4] further down relies on;
  // that entry may be blank. A seventh is required only when the account is not active.
  if (p3.size() < 6 || ks::is_blank(p3[5])) return qim::fail(kIncompleteResponse);
  // Used up now: should another process write it back, it is never taken up again.
  note_refresh_token_rotated(record.refresh_token, p3[5]);
  record.refresh_token = p3[5];
  if (auto c = session_commit(op, record, std::string()); !c) return tl::unexpected(c.error());

  auto user = required_reply_entry(p3, 0);
  if (!user) return tl::unexpected(user.error());
  auto session = required_reply_entry(p3, 1);
  if (!session) return tl::unexpected(session.error());
  // The user must match exactly. The session is compared only when one is already known: an empty
  // session_uuid takes the one the reply names, while a known "a" against a reply of "b" ends in a
  // request to sign in again.
  if (*user != record.user_uuid || (!record.session_uuid.empty() && record.session_uuid != *session)) {
    auto required =
        auth_require_sign_in(op, "Identity returned a different session. Sign in again to recover.");
    if (!required) return tl::unexpected(required.error());
    return qim::fail("Identity returned a different session");
  }
  record.session_uuid = *session;
  auto state = required_reply_entry(p3, 2);
  if (!state) return tl::unexpected(state.error());
  auto status = required_reply_entry(p3, 3);
  if (!status) return tl::unexpected(status.error());
  if (auto applied = session_apply_account_state(record, *state, *status, p3[4]); !applied) {
    return tl::unexpected(applied.error());
  }
  if (was_ready && record.account_state == "active") record.progress = CheckpointProgress::Ready;
  std::string jwt;
  if (record.account_state != "active") {
    auto token = required_reply_entry(p3, 6);
    if (!token) return tl::unexpected(token.error());
    jwt = *token;
  }
  if (auto c = session_commit(op, std::move(record), jwt); !c) return tl::unexpected(c.error());
  if (auto cleared = auth_clear_restoring(op); !cleared) return tl::unexpected(cleared.error());
  // The whole reply goes back, since connect_services takes the service credentials from its p4.
  return reply;
}

}  // namespace qim_app_shared::core::kd_core::native_auth
