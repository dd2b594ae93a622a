#pragma once
// A small absolute-URL reader: enough to validate service and media
// addresses, resolve an absolute path against a base and tell loopback
// hosts apart. Not a general URL library.

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace qim_app_shared::core::kd_sockets {

struct Url {
  std::string scheme;     // lower-cased
  std::string authority;  // userinfo@host:port as written; empty for cannot-be-a-base
  std::string host;       // lower-cased, brackets kept for IPv6
  std::string path;
  std::string query;      // without "?"
  bool cannot_be_a_base = false;  // "mailto:x", "data:..."

  /// scheme://authority + path [+ "?" + query]; never for messages, which
  /// show `qim::redact_url` of it.
  std::string text() const;
  bool is_loopback() const;
};

/// Parses an absolute URL; the error's cause names the parser's failure kind
/// ("relative URL without a base", "empty host", "invalid character", ...).
qim::Result<Url> parse_url(std::string_view text);

/// The error of an address that does not parse: the message with the
/// parser's failure kind attached as the cause.
qim::Error url_error_new(std::string message, const qim::Error& parse_failure);

}  // namespace qim_app_shared::core::kd_sockets
