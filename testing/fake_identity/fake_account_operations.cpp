/*
 * Adds password reset, account deletion and device operations to a FakeIdentity by registering
 * handlers with it. For the signed operations the request's token is first resolved to a user; the
 * handler then reads or edits the state in Impl under its mutex and answers with a FakeEnvelope.
 * The public methods change the same state, so a device added or touched there shows up in the
 * next listing. The handlers hold Impl weakly, so they answer with a failure once this object is
 * gone.
 */
#include "testing/fake_identity/fake_account_operations.h"

#include <algorithm>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

namespace tavik::testing {

struct FakeAccountOperations::Impl {
  std::mutex mutex;
  FakeIdentity* identity = nullptr;
  std::int64_t purge_deadline = 1767225600000;
  std::optional<std::vector<std::string>> deletion_reply;
  std::map<std::string, std::vector<FakeDevice>> devices;  // by user

  static std::string device_json(const FakeDevice& d) {
    return nlohmann::json{{"device_id", d.device_id},       {"device_label", d.label},
                          {"device_type", d.type},          {"device_os", d.os},
                          {"app_version", d.app_version},   {"device_state", d.state},
                          {"last_seen_at_ms", d.last_seen_at_ms}, {"active_session_count", d.sessions}}
        .dump();
  }

  // Needs three p3 texts with DELETE in the middle and a first p4 row of "recent_session" and a
  // non-empty value. These checks come before the deletion_reply override, so a malformed request
  // fails even when a reply has been set.
  FakeEnvelope deletion(const FakeEnvelope& e, const std::string& user) {
    const std::string op = e.req;
    if (e.p3.size() != 3 || e.p3[1] != "DELETE" || e.p4.empty() || e.p4[0].size() != 2 ||
        e.p4[0][0] != "recent_session" || e.p4[0][1].empty()) {
      return FakeEnvelope::failure(op, "Recent session proof required");
    }
    std::lock_guard lock(mutex);
    if (deletion_reply) return FakeEnvelope::success(op, *deletion_reply);
    // The third text is one day (86,400,000 ms) before the purge deadline: a deadline of
    // 200,000,000 gives 113,600,000.
    return FakeEnvelope::success(op, {user, "pending_deletion", std::to_string(purge_deadline - 86400000),
                                      std::to_string(purge_deadline), e.p3[0]});
  }

  FakeEnvelope list_devices(const FakeEnvelope& e, const std::string& user) {
    std::lock_guard lock(mutex);
    FakeRows rows;
    for (const auto& d : devices[user]) rows.push_back({device_json(d)});
    return FakeEnvelope::success(e.req, {}, rows);
  }

  FakeEnvelope device_change(const FakeEnvelope& e, const std::string& user) {
    const std::string op = e.req;
    std::lock_guard lock(mutex);
    for (auto& d : devices[user]) {
      // Without an id no device matches, and the call ends in the failure below.
      if (e.p3.empty() || d.device_id != e.p3[0]) continue;
      // Revoking also ends the device's sessions; blocking and unblocking leave their count as it
      // is.
      if (op == "EAAPI_RevokeDevice") {
        d.state = "revoked";
        d.sessions = 0;
      } else {
        d.state = op == "EAAPI_BlockDevice" ? "blocked" : "active";
      }
      return FakeEnvelope::success(op, {device_json(d)});
    }
    return FakeEnvelope::failure(op, "Device not found");
  }
};

FakeAccountOperations::FakeAccountOperations(FakeIdentity& identity) : m_impl(std::make_shared<Impl>()) {
  m_impl->identity = &identity;
  std::weak_ptr<Impl> weak = m_impl;
  identity.add_operation("EAAPI_RequestPasswordReset", [](const FakeEnvelope& e) {
    if (e.p3.size() != 2 || e.p3[0].empty()) return FakeEnvelope::failure(e.req, "Malformed reset request");
    return FakeEnvelope::success(e.req);
  });
  // Wraps a member function of Impl so that it runs only for an accepted token and receives the
  // user that token belongs to.
  auto signed_op = [weak, &identity](auto member) {
    return [weak, &identity, member](const FakeEnvelope& e) {
      auto impl = weak.lock();
      auto user = identity.user_for_token(e);
      if (!impl) return FakeEnvelope::failure(e.req, "gone");
      if (!user) return FakeEnvelope::failure(e.req, "Identity token rejected");
      return ((*impl).*member)(e, *user);
    };
  };
  identity.add_operation("EAAPI_RequestAccountDeletion", signed_op(&Impl::deletion));
  identity.add_operation("EAAPI_ListDevices", signed_op(&Impl::list_devices));
  for (const char* op : {"EAAPI_RevokeDevice", "EAAPI_BlockDevice", "EAAPI_UnblockDevice"}) {
    identity.add_operation(op, signed_op(&Impl::device_change));
  }
}

void FakeAccountOperations::set_purge_deadline(std::int64_t ms) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->purge_deadline = ms;
}

void FakeAccountOperations::set_deletion_reply(std::vector<std::string> p3) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->deletion_reply = std::move(p3);
}

void FakeAccountOperations::add_device(const std::string& user_uuid, FakeDevice device) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->devices[user_uuid].push_back(std::move(device));
}

void FakeAccountOperations::touch_device(const std::string& user_uuid, const std::string& device_id,
                                         std::int64_t ms) {
  std::lock_guard lock(m_impl->mutex);
  for (auto& d : m_impl->devices[user_uuid]) {
    if (d.device_id != device_id) continue;
    d.last_seen_at_ms = ms;
    // A blocked device keeps its state and session count; another one, even if revoked, becomes
    // active with at least one session.
    if (d.state != "blocked") {
      d.state = "active";
      d.sessions = std::max<std::int64_t>(d.sessions, 1);
    }
  }
}

std::vector<FakeDevice> FakeAccountOperations::devices(const std::string& user_uuid) const {
  std::lock_guard lock(m_impl->mutex);
  // Indexing adds an empty list for an unknown user even in this const method, because m_impl
  // points to a non-const Impl. The caller gets a copy.
  return m_impl->devices[user_uuid];
}

}  // namespace tavik::testing
