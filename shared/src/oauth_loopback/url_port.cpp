/*
 * Strips user info and host from the authority, then reads the decimal port that is left.
 */
#include "oauth_loopback/url_port.h"

#include <string_view>

namespace qim_app_shared::oauth_loopback {

std::optional<std::uint16_t> url_port(const core::kd_sockets::Url& url) {
  std::string_view hostport = url.authority;
  if (auto at = hostport.rfind('@'); at != std::string_view::npos) hostport.remove_prefix(at + 1);
  if (!hostport.empty() && hostport.front() == '[') {
    const auto close = hostport.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // Colons inside an IPv6 literal are not the port's: "[::1]:80" leaves ":80".
    hostport.remove_prefix(close + 1);
  } else if (auto colon = hostport.find(':'); colon != std::string_view::npos) {
    hostport.remove_prefix(colon);
  } else {
    return std::nullopt;
  }
  // A bare "host:" leaves only the colon and counts as no port.
  if (hostport.size() < 2 || hostport.front() != ':') return std::nullopt;
  std::uint32_t port = 0;
  for (char c : hostport.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + std::uint32_t(c - '0');
    // Checked at each digit, so the sum never exceeds 655359 and cannot wrap.
    if (port > 65535) return std::nullopt;
  }
  return std::uint16_t(port);
}

}  // namespace qim_app_shared::oauth_loopback
