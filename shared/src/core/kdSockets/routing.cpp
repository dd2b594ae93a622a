/*
 * Builds the URL an operation is posted to. The operation's name is matched against a table of
 * prefixes to find the service path, and the whole name, prefix included, becomes the escaped last
 * segment. Only the base address's path and query are replaced in the parsed copy.
 */
#include "core/kdSockets/routing.h"

#include <array>
#include <utility>

#include "base/unicode_space.h"
#include "base/url_redaction.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/url.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

// The first match wins. No entry is the beginning of another now; one that extends an existing
// prefix must stand before it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kRoutes = {{
    {"HOAPI_Auth_", "/api/auth/"},
    {"HOAPI_Directory_", "/api/tdirectory/"},
    {"HOAPI_Relationships_", "/api/relationships/"},
    {"HOAPI_UserSettings_", "/api/usersettings/"},
    {"EAAPI_", "/api/auth/"},
    {"HAPI_", "/api/horlane/"},
    {"TDAPI_", "/api/tdirectory/"},
    {"RAPI_", "/api/relationships/"},
    {"USAPI_", "/api/usersettings/"},
}};

// Operation names are ours and plain, but a byte that would change the
// URL's meaning (query, fragment, path separator) is escaped all the same.
std::string escape_segment(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : s) {
    // Where char is signed, a byte above 0x7F would be negative and c >> 4 would index outside
    // kHex. A '/' (0x2F) becomes "%2F".
    unsigned char c = static_cast<unsigned char>(ch);
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace

std::string_view route_prefix(std::string_view operation) {
  for (const auto& [prefix, path] : kRoutes) {
    if (operation.substr(0, prefix.size()) == prefix) return path;
  }
  return "/api/";
}

qim::Result<std::string> kd_build_url(std::string_view base_url, std::string_view operation) {
  std::string_view base = qim::trim_unicode_space(base_url);
  if (base.empty()) return qim::fail("kdSockets base_url is empty");
  auto url = parse_url(base);
  if (!url) {
    return tl::unexpected(url_error_new("invalid base URL: " + qim::redact_url(base), url.error()));
  }
  if (url->cannot_be_a_base) {
    return qim::fail("failed to build API URL for " + std::string(operation));
  }
  Url out = *url;
  // With base path "/v1", HAPI_CreateEvent gives "/api/horlane/HAPI_CreateEvent"; "/v1" is gone.
  out.path = std::string(route_prefix(operation)) + escape_segment(operation);
  out.query.clear();
  return out.text();
}

}  // namespace qim_app_shared::core::kd_sockets
