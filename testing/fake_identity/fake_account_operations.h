#pragma once
// The identity fake's account operations: password reset requests (always
// answered "Success", as the service does whether or not the address
// belongs to an account), account deletion with its recent-session proof,
// and the account's devices with delink, block and unblock.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/fake_identity/fake_identity.h"

namespace tavik::testing {

struct FakeDevice {
  std::string device_id;
  std::string label;
  std::string type;
  std::string os;
  std::string app_version;
  std::string state = "active";
  std::int64_t last_seen_at_ms = 0;
  std::int64_t sessions = 1;
};

class FakeAccountOperations {
 public:
  explicit FakeAccountOperations(FakeIdentity& identity);
  /// The purge deadline deletions answer with (milliseconds since 1970).
  void set_purge_deadline(std::int64_t ms);
  /// Replaces the deletion reply's p3 (answered as given, for malformed replies).
  void set_deletion_reply(std::vector<std::string> p3);
  void add_device(const std::string& user_uuid, FakeDevice device);
  /// Marks the device seen at `ms` and active again unless it was blocked.
  void touch_device(const std::string& user_uuid, const std::string& device_id, std::int64_t ms);
  std::vector<FakeDevice> devices(const std::string& user_uuid) const;

 private:
  struct Impl;
  std::shared_ptr<Impl> m_impl;
};

}  // namespace tavik::testing
