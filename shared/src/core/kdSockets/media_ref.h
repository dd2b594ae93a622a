#pragma once
// A picture or other media a reply names instead of carrying it: its
// address, the media token and the header the token travels in.

#include <string>

namespace qim_app_shared::core::kd_sockets {

inline constexpr const char* kDefaultTokenHeader = "x-tavik-token";

struct MediaRef {
  std::string url;
  std::string token;
  std::string token_header;
};

}  // namespace qim_app_shared::core::kd_sockets
