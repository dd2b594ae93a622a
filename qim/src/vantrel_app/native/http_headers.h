#pragma once
// Checking of caller-supplied request headers and methods before anything is
// sent: a value with a line break could otherwise smuggle a header or a second
// request onto the wire.

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "vantrel_app/native/network_service.h"

namespace qim::vantrel_app::native {

/// RFC 9110 token characters only, at least one.
bool is_http_token(std::string_view s);

/// The trimmed method, or "invalid HTTP method: <as given>".
Result<std::string> checked_http_method(std::string_view method);

/// The headers to send, trimmed, blank pairs dropped; fails with
/// "invalid HTTP header name: <as given>" or "invalid HTTP header value for <name>".
Result<HttpHeaders> checked_http_headers(const HttpHeaders& headers);

}  // namespace qim::vantrel_app::native
