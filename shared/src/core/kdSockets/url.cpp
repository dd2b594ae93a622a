#include "core/kdSockets/url.h"

#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

tl::unexpected<qim::Error> parse_error(const char* kind) {
  return qim::fail("invalid URL", std::nullopt, kind);
}

}  // namespace

std::string Url::text() const {
  if (cannot_be_a_base) return scheme + ":" + path;
  std::string out = scheme + "://" + authority + path;
  if (!query.empty()) {
    out += '?';
    out += query;
  }
  return out;
}

bool Url::is_loopback() const {
  if (host == "localhost" || host == "[::1]") return true;
  // 127.0.0.0/8 written as a dotted quad.
  if (host.rfind("127.", 0) != 0) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') ++dots;
    else if (!is_digit(c)) return false;
  }
  return dots == 3;
}

qim::Result<Url> parse_url(std::string_view text) {
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return parse_error("invalid character");
  }
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !is_alpha(text[0])) {
    return parse_error("relative URL without a base");
  }
  for (std::size_t i = 1; i < colon; ++i) {
    char c = text[i];
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') {
      return parse_error("relative URL without a base");
    }
  }
  Url url;
  url.scheme = ascii_lower(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);
  if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  bool special = url.scheme == "http" || url.scheme == "https" || url.scheme == "ws" ||
                 url.scheme == "wss" || url.scheme == "ftp" || url.scheme == "file";
  if (rest.substr(0, 2) != "//") {
    if (special) return parse_error("empty host");
    url.cannot_be_a_base = true;
    url.path = std::string(rest);
    return url;
  }
  rest.remove_prefix(2);
  std::size_t auth_end = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, auth_end);
  rest = auth_end == std::string_view::npos ? std::string_view{} : rest.substr(auth_end);
  url.authority = std::string(authority);
  std::string_view hostport = authority;
  if (auto at = hostport.rfind('@'); at != std::string_view::npos) hostport.remove_prefix(at + 1);
  std::string_view host = hostport;
  if (!host.empty() && host.front() == '[') {
    auto close = host.find(']');
    if (close == std::string_view::npos) return parse_error("invalid IPv6 address");
    std::string_view after = host.substr(close + 1);
    host = host.substr(0, close + 1);
    if (!after.empty() && after.front() != ':') return parse_error("invalid port");
    hostport = after;
  } else {
    auto pc = host.find(':');
    hostport = pc == std::string_view::npos ? std::string_view{} : host.substr(pc);
    host = host.substr(0, pc);
  }
  if (!hostport.empty()) {
    std::string_view port = hostport.substr(1);
    if (port.size() > 5) return parse_error("invalid port");
    for (char c : port) {
      if (!is_digit(c)) return parse_error("invalid port");
    }
    if (!port.empty() && std::stoul(std::string(port)) > 65535) return parse_error("invalid port");
  }
  if (host.empty() && url.scheme != "file") return parse_error("empty host");
  for (char c : host) {
    if (c == '/' || c == '\\' || c == '#' || c == '?' || c == '%' || c == '<' || c == '>' ||
        c == '^' || c == '|') {
      return parse_error("invalid domain character");
    }
  }
  url.host = ascii_lower(host);
  std::size_t q = rest.find('?');
  url.path = std::string(rest.substr(0, q));
  if (url.path.empty()) url.path = "/";
  if (q != std::string_view::npos) url.query = std::string(rest.substr(q + 1));
  return url;
}

qim::Error url_error_new(std::string message, const qim::Error& parse_failure) {
  return qim::Error(std::move(message), std::nullopt,
                    parse_failure.cause.empty() ? parse_failure.message : parse_failure.cause);
}

}  // namespace qim_app_shared::core::kd_sockets
