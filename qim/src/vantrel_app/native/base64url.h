#pragma once
// Unpadded URL-safe base64 (RFC 4648 section 5): secure-storage file names.

#include <optional>
#include <string>
#include <string_view>

namespace qim::vantrel_app::native {

std::string base64url_encode(std::string_view bytes);
/// The bytes unpadded `text` encodes; none for other text. With `canonical`,
/// also none unless `text` is exactly what the encoder writes (its unused
/// last bits zero), so that each text has one decoding and back.
std::optional<std::string> base64url_decode(std::string_view text, bool canonical = true);

}  // namespace qim::vantrel_app::native
