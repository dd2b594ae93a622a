/*
 * Splits a URL into scheme, host, port and request target without decoding anything, and tells
 * whether a host is the local machine. parse_url lowers the host and strips its brackets, which is
 * the form is_loopback_host compares against.
 */
#include "vantrel_app/native/url_parts.h"

#include <algorithm>
#include <cctype>

namespace qim::vantrel_app::native {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool valid_scheme(std::string_view s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
}

}  // namespace

std::optional<UrlParts> parse_url(std::string_view url) {
  const auto sep = url.find("://");
  if (sep == std::string_view::npos || !valid_scheme(url.substr(0, sep))) return std::nullopt;
  UrlParts parts;
  parts.scheme = lower(url.substr(0, sep));
  std::string_view rest = url.substr(sep + 3);
  if (const auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  // The authority is cut off before user info is looked for, so an at sign in the path or query
  // cannot change the host.
  const auto authority_end = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, authority_end);
  std::string_view target = authority_end == std::string_view::npos ? std::string_view() : rest.substr(authority_end);
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  std::string_view port;
  // An IPv6 address has colons of its own, so the port is sought only after the bracket.
  if (!authority.empty() && authority[0] == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    parts.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return std::nullopt;
      port = after.substr(1);
    }
  } else {
    const auto colon = authority.rfind(':');
    // Without a colon the position is npos, and the whole authority is the host.
    parts.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
  }
  if (parts.host.empty()) return std::nullopt;
  // An empty port passes, so "host:" is accepted and reads as no port.
  if (!std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }) || port.size() > 5) {
    return std::nullopt;
  }
  parts.host = lower(parts.host);
  parts.port = std::string(port);
  if (target.empty()) parts.target = "/";
  else if (target[0] == '?') parts.target = "/" + std::string(target);
  else parts.target = std::string(target);
  return parts;
}

bool is_loopback_host(std::string_view host) {
  if (host == "localhost" || host == "::1") return true;
  // 127.0.0.0/8 in dotted decimal.
  if (!host.starts_with("127.")) return false;
  // A name such as "127.example.com" starts the same way but is refused at its first letter.
  int dots = 0;
  for (char c : host) {
    if (c == '.') ++dots;
    else if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return dots == 3;
}

}  // namespace qim::vantrel_app::native
