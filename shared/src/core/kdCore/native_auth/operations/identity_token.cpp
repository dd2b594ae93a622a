#include "core/kdCore/native_auth/operations/identity_token.h"

#include <chrono>

#include "core/kdCore/device_record.h"
#include "core/kdCore/eauth/identity_client.h"
#include "core/kdCore/native_auth/operations/session_refresh.h"
#include "core/kdCore/persisted_session.h"
#include "core/kdCore/session_commit.h"
#include "core/kdCore/transport_context.h"
#include "core/kdSockets/text_util.h"
#include "vantrel_app/native/base64url.h"

namespace qim_app_shared::core::kd_core::native_auth {
namespace {

namespace ks = kd_sockets;
using ks::RObj;

std::int64_t now_unix() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

qim::Result<void> check_generation(const SignInOperation& op) {
  auto guard = client_state_lock();
  if (op.generation() != guard->sign_in_generation) return fail_sign_in_changed();
  return {};
}

// The token after a refresh: the identity credential row for an active
// account, else the token the reply carries for a pending one.
qim::Result<std::string> token_from_refresh(const SignInOperation& op, const RObj& reply) {
  auto record = session_snapshot_for_operation(op);
  if (!record) return tl::unexpected(record.error());
  if (record->account_state == "active") {
    return eauth::find_service_credential(reply.p4, "tavik-identity");
  }
  return required_reply_entry(reply.p3, 6);
}

bool is_rejection(const RObj& reply) {
  if (reply.p1 == "Success") return false;
  std::string p2 = ks::ascii_lower(reply.p2);
  return p2 == "unauthorized" || p2 == "invalid auth" || p2 == "no login";
}

}  // namespace

std::optional<std::string> decode_base64url(std::string_view text, bool padded) {
  if (padded) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t pad = 0;
    while (pad < 2 && !text.empty() && text.back() == '=') {
      text.remove_suffix(1);
      ++pad;
    }
    if (pad == 0 && text.size() % 4 != 0) return std::nullopt;
  }
  // A token's parts need not be canonical: their unused last bits are not read.
  return qim::vantrel_app::native::base64url_decode(text, false);
}

bool identity_token_usable(std::string_view token, std::int64_t now) {
  auto dot = token.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view payload = token.substr(dot + 1);
  payload = payload.substr(0, payload.find('.'));
  auto bytes = decode_base64url(payload, false);
  if (!bytes) bytes = decode_base64url(payload, true);
  if (!bytes) return false;
  auto doc = JsonDocument::parse(*bytes);
  if (!doc || !doc->is_object()) return false;
  auto exp = doc->integer_member("exp");
  if (!exp || now < 0) return false;
  return *exp > now + 60;
}

qim::Result<RObj> identity_jwt_for_scope(RObj request, const SignInOperation& op,
                                         const std::string& operation) {
  {
    auto record = session_snapshot_for_operation(op);
    if (!record) return tl::unexpected(record.error());
    if (auto c = session_commit(op, std::move(*record), std::nullopt); !c) {
      return tl::unexpected(c.error());
    }
  }
  std::string token;
  {
    auto guard = client_state_lock();
    if (op.generation() != guard->sign_in_generation) return fail_sign_in_changed();
    token = guard->identity_token;
  }
  if (token.empty() || !identity_token_usable(token, now_unix())) {
    auto refreshed = identity_refresh_session(op, "tavik-identity");
    if (!refreshed) return tl::unexpected(refreshed.error());
    auto fresh = token_from_refresh(op, *refreshed);
    if (!fresh) return tl::unexpected(fresh.error());
    token = *fresh;
  }
  auto record = session_snapshot_for_operation(op);
  if (!record) return tl::unexpected(record.error());
  request.p1 = record->user_uuid;
  {
    auto guard = client_state_lock();
    if (op.generation() != guard->sign_in_generation) return fail_sign_in_changed();
    guard->identity_token = token;
  }
  request.p2 = token;
  auto reply = eauth::identity_call(request, operation, eauth::identity_backend_config());
  if (!reply) return tl::unexpected(reply.error());
  if (auto g = check_generation(op); !g) return tl::unexpected(g.error());
  if (!is_rejection(*reply)) return reply;

  auto refreshed = identity_refresh_session(op, "tavik-identity");
  if (!refreshed) return tl::unexpected(refreshed.error());
  auto fresh = token_from_refresh(op, *refreshed);
  if (!fresh) return tl::unexpected(fresh.error());
  request.p2 = *fresh;
  auto second = eauth::identity_call(request, operation, eauth::identity_backend_config());
  if (!second) return tl::unexpected(second.error());
  if (auto g = check_generation(op); !g) return tl::unexpected(g.error());
  return second;
}

qim::Result<RObj> with_session_recovery(RObj request, const SessionSnapshot& snapshot,
                                        const std::string& operation) {
  auto op = auth_operation_begin(NewSignIn::No);
  if (!op) return tl::unexpected(op.error());
  if (auto current = auth_check_operation_current(*op, snapshot); !current) {
    return tl::unexpected(current.error());
  }
  if (auto ensured = ensure_checkpoint(*op); !ensured) return tl::unexpected(ensured.error());
  return identity_jwt_for_scope(std::move(request), *op, operation);
}

qim::Result<void> zun_credential_fetch() {
  auto op = auth_operation_begin(NewSignIn::No);
  if (!op) return tl::unexpected(op.error());
  if (auto ensured = ensure_checkpoint(*op); !ensured) return ensured;
  auto reply = identity_refresh_session(*op, "tavik-zun");
  if (!reply) return tl::unexpected(reply.error());
  auto record = session_snapshot_for_operation(*op);
  if (!record) return tl::unexpected(record.error());
  if (record->account_state != "active") {
    return qim::fail("Finish account verification before connecting notifications");
  }
  auto credential = eauth::find_service_credential(reply->p4, "tavik-zun");
  if (!credential) return tl::unexpected(credential.error());
  auto guard = client_state_lock();
  auto& s = guard.session();
  if (op->generation() != s.sign_in_generation) return fail_sign_in_changed();
  s.zun_session_key.clear();
  s.zun_identity_token = *credential;
  PersistedSession::save(s);
  realtime_apply_session(realtime_snapshot(s));
  return {};
}

void install_zun_credential_fetch() {
  set_credential_fetch_task([] {
    // A failed fetch keeps the old credential; the next refresh asks again.
    qim::ignore_result(zun_credential_fetch());
    transport_lock()->credential_fetch_in_flight = false;
  });
}

void zun_credential_refresh_task(std::uint64_t generation) {
  // A failed fetch keeps the old credential; the next refresh asks again.
  if (realtime_is_current(generation)) qim::ignore_result(zun_credential_fetch());
  transport_lock()->credential_fetch_in_flight = false;
}

}  // namespace qim_app_shared::core::kd_core::native_auth
