#pragma once
// The identity service's session as the hub describes it in the session
// JSON text, read leniently: what cannot be read stays empty or zero.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qim_app_shared::core::kd_core {

struct SessionRecord {
  std::string uuid;
  std::string auth_method_uuid;
  std::string auth_device_uuid;
  std::string session_state;
  std::int64_t issued_at_ms = 0;
  std::int64_t last_seen_at_ms = 0;
  std::int64_t expires_at_ms = 0;

  bool operator==(const SessionRecord&) const = default;
};

/// Nothing for blank text or text that is not JSON; a JSON value that is not
/// an object gives a record of empty texts and zeros.
std::optional<SessionRecord> parse_session_record(std::string_view text);

}  // namespace qim_app_shared::core::kd_core
