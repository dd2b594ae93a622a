#pragma once
// Unpadded URL-safe base64 (RFC 4648 section 5): secure-storage file names.

#include <optional>
#include <string>
#include <string_view>

namespace qim::vantrel_app::native {

std::string base64url_encode(std::string_view bytes);
/// The bytes `text` encodes; none unless it is exactly what the encoder writes.
std::optional<std::string> base64url_decode(std::string_view text);

}  // namespace qim::vantrel_app::native
