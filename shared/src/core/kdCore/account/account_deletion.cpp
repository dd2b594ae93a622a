/*
 * Sends one deletion request with the session token as proof, checks the whole reply, and only
 * then signs out locally. The checks come before the client state is locked, so a refused or
 * malformed reply returns an error with the sign-out not reached. The request id made at the start
 * ties the reply to this request.
 */
#include "core/kdCore/account/account_deletion.h"

#include "base/unicode_space.h"
#include "core/kdCore/eauth/identity_client.h"
#include "core/kdCore/native_auth/operations/identity_token.h"
#include "core/kdCore/session_commit.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::kd_core::account {
namespace {

namespace ks = kd_sockets;

constexpr const char* kOperation = "EAAPI_RequestAccountDeletion";

// Accepts up to 64 lowercase letters, digits and underscores after trimming; an empty code passes
// too.
bool reason_code_valid(std::string_view code) {
  code = qim::trim_unicode_space(code);
  if (code.size() > 64) return false;
  for (char c : code) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

}  // namespace

qim::Result<std::int64_t> request_account_deletion(const SessionSnapshot& snapshot) {
  const std::string request_id = ks::uuid_v7();
  if (!ks::is_uuid_text(request_id)) return qim::fail("account deletion request UUID is invalid");
  const std::string token(qim::trim_unicode_space(snapshot.identity_token));
  // Refused before anything is sent, since the token is the proof the request carries.
  if (token.empty()) return qim::fail("an Identity session is required to delete the account");
  const std::string reason = "user_requested";
  if (!reason_code_valid(reason)) return qim::fail("account deletion reason code is invalid");

  ks::RObj request;
  request.p3 = {request_id, "DELETE", reason};
  request.p4 = {{"recent_session", token}};
  auto reply = native_auth::with_session_recovery(std::move(request), snapshot, kOperation);
  if (!reply) return tl::unexpected(reply.error());
  if (reply->req != kOperation || reply->p1 != "Success") {
    return qim::fail(eauth::identity_failure_error(*reply, "account deletion request failed"));
  }
  const auto& p3 = reply->p3;
  // Exactly five texts: user id, state, deletion time, purge deadline and the echoed request id.
  if (p3.size() != 5) return qim::fail("account deletion response has an invalid shape");
  const std::string state(qim::trim_unicode_space(p3[1]));
  if (state != "pending_deletion") return qim::fail("account deletion response returned unexpected state " + state);
  const std::string echoed = ks::ascii_lower(qim::trim_unicode_space(p3[4]));
  if (!ks::is_uuid_text(echoed)) return qim::fail("account deletion response request UUID is invalid");
  // The reply must name the account that asked, not merely some account.
  const std::string user = ks::ascii_lower(qim::trim_unicode_space(p3[0]));
  // Both sides are lowercased, so a difference in letter case alone does not fail the match.
  if (!ks::is_uuid_text(user) || user != ks::ascii_lower(snapshot.user_uuid)) {
    return qim::fail("account deletion response user UUID is invalid");
  }
  const auto deleted_at = ks::parse_signed_decimal(p3[2]);
  if (!deleted_at) return qim::fail("account deletion timestamp is invalid");
  const auto deadline = ks::parse_signed_decimal(p3[3]);
  if (!deadline) return qim::fail("account purge deadline is invalid");
  // The deadline must lie strictly after the deletion: times 1000 and 1000 are refused, 1000 and
  // 1001 pass.
  if (*deleted_at < 1 || *deadline <= *deleted_at) return qim::fail("account deletion response timestamps are invalid");
  if (echoed != request_id) return qim::fail("account deletion response did not echo the request UUID");

  auto guard = client_state_lock();
  // The call blocks, and another sign-in may have happened meanwhile. Only the sign-in that asked
  // is ended; the comparison and the sign-out share one lock so that no sign-in can slip between
  // them. The deadline is returned either way, as the service has scheduled the deletion.
  if (guard->sign_in_generation == snapshot.sign_in_generation) client_sign_out_local(guard.session());
  return *deadline;
}

}  // namespace qim_app_shared::core::kd_core::account
