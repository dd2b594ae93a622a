#pragma once
// Unpadded URL-safe base64 (RFC 4648 section 5): secure-storage file names.

#include <string>
#include <string_view>

namespace qim::vantrel_app::native {

std::string base64url_encode(std::string_view bytes);

}  // namespace qim::vantrel_app::native
