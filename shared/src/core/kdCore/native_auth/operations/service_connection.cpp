#include "core/kdCore/native_auth/operations/service_connection.h"

#include "base/unicode_space.h"
#include "core/kdCore/device_identity.h"
#include "core/kdCore/eauth/account_identity_load.h"
#include "core/kdCore/eauth/identity_client.h"
#include "core/kdCore/native_auth/operations/sign_in_notice.h"
#include "core/kdCore/session_commit.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdCore/request/kd_request.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::kd_core::native_auth {
namespace {

namespace ks = kd_sockets;

constexpr const char* kExchange = "HOAPI_Auth_ExchangeIdentitySession";

// A row of the exchange's restoration table: a key and its value.
namespace restoration_column {
inline constexpr std::size_t key = 0;
inline constexpr std::size_t value = 1;
}  // namespace restoration_column

const std::string* restoration_value(const ks::TextTable& rows, std::string_view key) {
  for (const auto& row : rows) {
    if (row.empty() || row[restoration_column::key] != key) continue;
    return row.size() > restoration_column::value ? &row[restoration_column::value] : nullptr;
  }
  return nullptr;
}

std::optional<std::int64_t> strict_i64(const std::string* value) {
  if (!value) return std::nullopt;
  std::string_view v = *value;
  std::string_view digits = v;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return ks::parse_signed_decimal(v);
}

std::string entry(const std::vector<std::string>& p3, std::size_t i) { return i < p3.size() ? p3[i] : std::string(); }

// Trades the calendar credential for a hub session and builds the record
// the hub describes.
qim::Result<std::pair<AuthRecord, std::optional<AccountRestoration>>> exchange(const SignInOperation& op,
                                                                                const ks::RObj& identity_reply,
                                                                                const std::string& expected_user) {
  auto credential = eauth::find_service_credential(identity_reply.p4, "tavik-horlane");
  if (!credential) return tl::unexpected(credential.error());
  auto profile = decode_credential_profile(*credential);
  if (!profile) return qim::fail("Identity did not return the Calendar self-profile");
  const std::string metadata = device_metadata_json();
  auto descriptor = device_descriptor(metadata);
  if (!descriptor) return tl::unexpected(descriptor.error());
  ks::RObj request;
  request.p3 = {*credential};
  request.p4 = device_descriptor_rows(*descriptor);
  auto config = ks::backend_config();
  auto reply = ks::kd_request_send(std::move(request), *config, kExchange);
  if (!reply) return tl::unexpected(reply.error());
  if (auto current = with_current_session(op, [](SignedInSession&) {}); !current) {
    return tl::unexpected(current.error());
  }
  if (reply->p1 != "Success") return tl::unexpected(eauth::identity_failure(*reply, "Could not connect Calendar"));
  const auto& p3 = reply->p3;
  // The hub must describe the account this sign-in is for; details of
  // another account are never installed.
  if (entry(p3, 2) != expected_user) return qim::fail("Identity returned another account's details");
  AuthRecord r;
  r.primary_login_identifier = profile->username;
  r.email = profile->primary_email;
  r.session_token = entry(p3, 0);
  r.user_attributes_json = entry(p3, 1);
  r.user_uuid = entry(p3, 2);
  r.auth_method_json = entry(p3, 3);
  r.account_state = entry(p3, 4);
  r.device_json = entry(p3, 5);
  if (auto trimmed = qim::trim_unicode_space(r.device_json); !trimmed.empty()) {
    if (auto device = decode_device(trimmed)) r.device = std::move(*device);
  }
  r.session_json = entry(p3, 6);
  r.session_record = parse_session_record(r.session_json);
  r.user_meta_json = ks::is_blank(entry(p3, 7)) ? metadata : entry(p3, 7);
  if (reply->req == kExchange && p3.size() >= 9) {
    r.hub_account_document = json_document_text(p3[8]);
    r.hub_document_token = r.session_token;
  }
  r.lawyer_flag = account_has_lawyer_role(r.user_attributes_json) ? 1 : -1;
  auto restoration = read_account_restoration(*reply);
  if (!restoration) return tl::unexpected(restoration.error());
  return std::pair{std::move(r), std::move(*restoration)};
}

qim::Result<std::optional<AccountRestoration>> connect_after_notice(const SignInOperation& op,
                                                                    const ks::RObj& identity_reply) {
  {
    auto record = session_snapshot_for_operation(op);
    if (!record) return tl::unexpected(record.error());
    if (auto c = session_commit(op, std::move(*record), std::nullopt); !c) return tl::unexpected(c.error());
  }
  AuthRecord held;
  std::string user;
  if (auto copied = with_current_session(op,
                                         [&](SignedInSession& s) {
                                           held = clone_auth_record(s);
                                           user = s.user_uuid;
                                         });
      !copied) {
    return tl::unexpected(copied.error());
  }
  AuthRecord record;
  std::optional<AccountRestoration> restoration;
  if (!held.session_token.empty()) {
    record = held;
  } else {
    auto exchanged = exchange(op, identity_reply, user);
    if (!exchanged) return tl::unexpected(exchanged.error());
    record = std::move(exchanged->first);
    restoration = std::move(exchanged->second);
  }
  record.identity_token = held.identity_token;
  record.zun_session_key = held.zun_session_key;
  record.zun_identity_token = held.zun_identity_token;
  {
    auto fresh = session_snapshot_for_operation(op);
    if (!fresh) return tl::unexpected(fresh.error());
    record.identity_refresh_token = fresh->refresh_token;
  }
  if (record.zun_session_key.empty() && record.zun_identity_token.empty()) {
    auto zun = eauth::find_service_credential(identity_reply.p4, "tavik-zun");
    if (!zun) return tl::unexpected(zun.error());
    record.zun_identity_token = *zun;
  }
  record.sign_in_state = SessionStage::ServicesReconnect;
  if (auto installed = install_auth_record_for_operation(op, record); !installed) {
    return tl::unexpected(installed.error());
  }
  auto config = ks::backend_config();
  if (auto loaded = eauth::load_account_identity(op, *config, record, false); !loaded) {
    return tl::unexpected(loaded.error());
  }
  // A completed sign-in holding a refresh token asks the host for one
  // background refresh, which notices an account changed on the service.
  if (auto installed = with_current_session(op,
                                            [&](SignedInSession& s) {
                                              install_auth_record(s, record);
                                              s.refresh_requested = !s.identity_refresh_token.empty();
                                            });
      !installed) {
    return tl::unexpected(installed.error());
  }
  auto ready = session_snapshot_for_operation(op);
  if (!ready) return tl::unexpected(ready.error());
  if (auto copied = with_current_session(
          op, [&](SignedInSession& s) { ready->login_identifier = s.primary_login_identifier; });
      !copied) {
    return tl::unexpected(copied.error());
  }
  ready->progress = CheckpointProgress::Ready;
  if (auto c = session_commit(op, std::move(*ready), std::nullopt); !c) return tl::unexpected(c.error());
  set_sign_in_notice(op, "");
  return restoration;
}

}  // namespace

qim::Result<std::optional<AccountRestoration>> read_account_restoration(const ks::RObj& reply) {
  if (reply.p5.empty() || reply.p5[0].empty()) return std::optional<AccountRestoration>{};
  const auto& rows = reply.p5[0];
  const std::string* restored = restoration_value(rows, "restored");
  if (!restored || *restored != "1") return std::optional<AccountRestoration>{};
  const std::string* state = restoration_value(rows, "account_state");
  if (!state || *state != "active") return qim::fail("account restoration metadata is invalid");
  const std::string* event = restoration_value(rows, "event_id");
  std::string event_id(qim::trim_unicode_space(event ? *event : std::string()));
  if (!ks::is_uuid_text(event_id)) return qim::fail("account restoration event UUID is invalid");
  auto at = strict_i64(restoration_value(rows, "restored_at_ms"));
  if (!at) return qim::fail("account restoration timestamp is invalid");
  auto version = strict_i64(restoration_value(rows, "state_version"));
  if (!version) return qim::fail("account restoration state version is invalid");
  return std::optional<AccountRestoration>(AccountRestoration{event_id, *at, *version});
}

qim::Result<std::optional<AccountRestoration>> connect_services(const SignInOperation& op,
                                                                const ks::RObj& identity_reply) {
  auto record = session_snapshot_for_operation(op);
  if (!record) return tl::unexpected(record.error());
  if (record->account_state != "active") return qim::fail("Complete your account before connecting Calendar");
  set_sign_in_notice(op, "Email verified. Connecting Calendar\u2026");
  auto connected = connect_after_notice(op, identity_reply);
  if (!connected) auth_set_notice(op, kConnectFailedPrefix + connected.error().message);
  return connected;
}

}  // namespace qim_app_shared::core::kd_core::native_auth
