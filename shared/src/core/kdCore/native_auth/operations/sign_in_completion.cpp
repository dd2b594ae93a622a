/*
 * Brings a sign-in to its outcome. For an active account it first asks the hub whether the held
 * session token still works; when there is none or the hub refuses it, the identity session is
 * refreshed and the services are connected with that reply. An account still not active after the
 * refresh gets one identity check and, if that made it active, a second refresh and connection.
 * The steps share state through snapshots tied to the operation, and re-read it after calls that
 * may change it.
 */
#include "core/kdCore/native_auth/operations/sign_in_completion.h"

#include "core/kdCore/device_record.h"
#include "core/kdCore/eauth/account_identity_load.h"
#include "core/kdCore/native_auth/operations/account_identity_check.h"
#include "core/kdCore/native_auth/operations/service_connection.h"
#include "core/kdCore/native_auth/operations/session_refresh.h"
#include "core/kdCore/native_auth/operations/sign_in_notice.h"
#include "core/kdCore/session_commit.h"
#include "core/kdSockets/backend_config.h"

namespace qim_app_shared::core::kd_core::native_auth {
namespace {

namespace ks = kd_sockets;

// A reply with no entries counts as a match. Otherwise the first entry must be a JSON object whose
// user_uuid equals the user, so unreadable text counts as a different user.
bool names_same_user(const ks::RObj& reply, const std::string& user) {
  if (reply.p3.empty()) return true;
  auto doc = JsonDocument::parse(reply.p3[0]);
  return doc && doc->is_object() && doc->has_text_member("user_uuid") && doc->raw_text_member("user_uuid") == user;
}

// The held session path: nothing when the hub refused it (the fresh path
// runs then), the outcome when it was confirmed.
qim::Result<std::optional<SignInOutcome>> validate_held_session(const SignInOperation& op) {
  // Works on a copy, so the hub calls run without the state lock; the copy is installed only after
  // they succeed.
  AuthRecord copy;
  if (auto c = with_current_session(op, [&](SignedInSession& s) { copy = clone_auth_record(s); }); !c) {
    return tl::unexpected(c.error());
  }
  if (copy.session_token.empty()) return std::optional<SignInOutcome>{};
  auto config = ks::backend_config();
  auto reply = eauth::hub_session_request(ks::RObj{}, *config, copy, "HOAPI_Auth_GetAccountIdentity");
  if (!reply) return tl::unexpected(reply.error());
  // An empty change is enough here: the call fails if another sign-in took over during the
  // request, before its reply is acted on.
  if (auto c = with_current_session(op, [](SignedInSession&) {}); !c) return tl::unexpected(c.error());
  // A refusal or another user's reply is no error: the token is cleared and the empty result sends
  // finish_sign_in on to a refresh. A request that failed has already returned its error above and
  // leaves the token in place.
  if (reply->p1 != "Success" || !names_same_user(*reply, copy.user_uuid)) {
    if (auto c = with_current_session(op,
                                      [](SignedInSession& s) {
                                        s.session_token.clear();
                                        s.restore_started = false;
                                      });
        !c) {
      return tl::unexpected(c.error());
    }
    return std::optional<SignInOutcome>{};
  }
  // Dropped first, so a reply with fewer than four entries leaves no document rather than a stale
  // one marked with this token.
  copy.hub_account_document.reset();
  if (reply->p3.size() >= 4) copy.hub_account_document = json_document_text(reply->p3[3]);
  copy.hub_document_token = copy.session_token;
  if (auto loaded = eauth::load_account_identity(op, *config, copy, true); !loaded) {
    return tl::unexpected(loaded.error());
  }
  if (auto c = with_current_session(op,
                                    [&](SignedInSession& s) {
                                      install_auth_record(s, copy);
                                      s.restoring = false;
                                      s.restore_started = false;
                                      // This path made no identity refresh, so one is requested,
                                      // provided there is a token for it.
                                      s.refresh_requested = !s.identity_refresh_token.empty();
                                    });
      !c) {
    return tl::unexpected(c.error());
  }
  auto ready = session_snapshot_for_operation(op);
  if (!ready) return tl::unexpected(ready.error());
  ready->progress = CheckpointProgress::Ready;
  if (auto c = session_commit(op, std::move(*ready), std::nullopt); !c) return tl::unexpected(c.error());
  set_sign_in_notice(op, "");
  auto outcome = sign_in_outcome(op);
  if (!outcome) return tl::unexpected(outcome.error());
  return std::optional<SignInOutcome>(std::move(*outcome));
}

// Makes its own refresh because connect_services needs the credential rows of a reply given for
// the account once it is active.
qim::Result<void> refresh_and_connect(const SignInOperation& op) {
  auto reply = identity_refresh_session(op, kServiceScopes);
  if (!reply) return tl::unexpected(reply.error());
  auto connected = connect_services(op, *reply);
  if (!connected) return tl::unexpected(connected.error());
  return {};
}

}  // namespace

qim::Result<SignInOutcome> finish_sign_in(const SignInOperation& op) {
  {
    auto record = session_snapshot_for_operation(op);
    if (!record) return tl::unexpected(record.error());
    if (auto c = session_commit(op, std::move(*record), std::nullopt); !c) return tl::unexpected(c.error());
  }
  auto record = session_snapshot_for_operation(op);
  if (!record) return tl::unexpected(record.error());
  if (record->account_state == "active") {
    auto validated = validate_held_session(op);
    if (!validated) return tl::unexpected(validated.error());
    // An empty optional means no confirmed session, not a failure, and falls through to the
    // refresh.
    if (*validated) return std::move(**validated);
  }
  auto reply = identity_refresh_session(op, kServiceScopes);
  if (!reply) return tl::unexpected(reply.error());
  auto state = session_snapshot_for_operation(op);
  if (!state) return tl::unexpected(state.error());
  if (state->account_state == "active") {
    auto connected = connect_services(op, *reply);
    if (!connected) return tl::unexpected(connected.error());
    return sign_in_outcome(op);
  }
  if (auto checked = check_account_identity(op); !checked) return tl::unexpected(checked.error());
  auto after = session_snapshot_for_operation(op);
  if (!after) return tl::unexpected(after.error());
  if (after->account_state == "active") {
    if (auto c = refresh_and_connect(op); !c) return tl::unexpected(c.error());
  }
  set_sign_in_notice(op, "");
  return sign_in_outcome(op);
}

}  // namespace qim_app_shared::core::kd_core::native_auth
