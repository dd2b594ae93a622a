#pragma once
// The few URL facts the transports need: where to connect, whether plain
// text is acceptable, and a form safe to put in errors and logs.

#include <optional>
#include <string>
#include <string_view>

#include "base/url_redaction.h"  // the form of an address errors show

namespace qim::vantrel_app::native {

struct UrlParts {
  std::string scheme;  // lower-cased
  std::string host;    // without IPv6 brackets
  std::string port;    // as written; empty when absent
  std::string target;  // path and query, at least "/"
};

/// Parses an absolute "scheme://[user@]host[:port][/path][?query]" URL.
std::optional<UrlParts> parse_url(std::string_view url);

/// localhost, 127.0.0.0/8 and ::1: the only hosts plain http and ws may reach,
/// since callers send tokens on these channels.
bool is_loopback_host(std::string_view host);

}  // namespace qim::vantrel_app::native
