#pragma once
// What the POST transport checks of a reply before any caller reads it: that
// it says it is JSON, and that none of its numbers lies beyond what a field
// of ours can hold. A reply failing either is refused as invalid rather than
// read in part.

#include <string>
#include <string_view>

#include "base/error.h"

namespace qim_app_shared::core::kd_sockets {

/// "application/json" or "application/<name>+json", any case, any parameters.
bool is_json_content_type(std::string_view content_type);

/// Fails when the JSON text holds an integer beyond 64 bits or a number too
/// large for a double (1e400); the cause quotes the number. Text that is not
/// JSON passes: the reply's own reader refuses it.
qim::Result<void> reply_numbers_fit(std::string_view body);

/// The failure of a reply that arrived but cannot be read: "invalid reply
/// from {url}" (without user-info or query), the cause "invalid reply: " and
/// `why`. Every check of a reply, here or in a service's client, says it so.
qim::Error invalid_reply_error(std::string_view url, const std::string& why);

}  // namespace qim_app_shared::core::kd_sockets
