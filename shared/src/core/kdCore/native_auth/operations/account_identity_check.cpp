#include "core/kdCore/native_auth/operations/account_identity_check.h"

#include "core/kdCore/account_state.h"
#include "core/kdCore/device_record.h"
#include "core/kdCore/eauth/identity_client.h"
#include "core/kdCore/native_auth/operations/identity_token.h"
#include "core/kdCore/native_auth/operations/session_refresh.h"
#include "core/kdCore/session_commit.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::kd_core::native_auth {

namespace ks = kd_sockets;

qim::Result<void> check_account_identity(const SignInOperation& op) {
  auto record = session_snapshot_for_operation(op);
  if (!record) return tl::unexpected(record.error());
  if (record->account_state == "pending_public_identity") return {};
  auto reply = identity_jwt_for_scope(ks::RObj{}, op, "EAAPI_GetAccountIdentity");
  if (!reply) return tl::unexpected(reply.error());
  return apply_account_identity_reply(op, *reply);
}

qim::Result<void> apply_account_identity_reply(const SignInOperation& op, const ks::RObj& reply) {
  if (reply.p1 != "Success") {
    return tl::unexpected(eauth::identity_failure(reply, "Could not read saved account details"));
  }
  if (reply.p3.empty() || ks::is_blank(reply.p3[0])) return qim::fail(kIncompleteResponse);
  auto doc = JsonDocument::parse(reply.p3[0]);
  if (!doc) return tl::unexpected(doc.error());
  auto record = session_snapshot_for_operation(op);
  if (!record) return tl::unexpected(record.error());
  // Members are compared and taken as sent, so read them untrimmed.
  auto member = [&](const char* key) { return doc->raw_text_member(key); };
  if (member("user_id") != record->user_uuid) return qim::fail("Identity returned another account's details");
  if (reply.p3.size() < 3 || ks::is_blank(reply.p3[2])) return qim::fail(kIncompleteResponse);
  if (auto applied =
          session_apply_account_state(*record, reply.p3[2], member("account_status"), member("completion_stage"));
      !applied) {
    return applied;
  }
  if (auto v = member("primary_email"); !v.empty()) record->email = v;
  if (auto v = member("first_name"); !v.empty()) record->first_name = v;
  if (auto v = member("last_name"); !v.empty()) record->last_name = v;
  return session_commit(op, std::move(*record), std::nullopt);
}

}  // namespace qim_app_shared::core::kd_core::native_auth
