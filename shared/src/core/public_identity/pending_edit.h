#pragma once
// One unconfirmed public identity edit, kept in secure storage with its own
// request id before it is sent, so that an edit whose answer was lost is
// resent unchanged.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace qim_app_shared::core::public_identity {

struct PendingEdit {
  std::string user_uuid;
  std::string api;  // "EAAPI_CompletePublicIdentity" or "EAAPI_UpdateDisplayName"
  std::string display_name;
  std::optional<std::string> handle;
  std::int64_t version = 0;
  std::string request_uuid;
  bool operator==(const PendingEdit&) const = default;
};

inline constexpr const char* kPendingEditKeyPrefix = "tavikcal.public_identity.pending.";

/// Compact JSON object, keys in field order, an absent handle as null.
std::string pending_edit_to_json(const PendingEdit& edit);
/// The object (keys in any order, unknown keys skipped, handle missing or
/// null) or the six values as an array; anything else is an error.
qim::Result<PendingEdit> pending_edit_from_json(std::string_view json);

}  // namespace qim_app_shared::core::public_identity
