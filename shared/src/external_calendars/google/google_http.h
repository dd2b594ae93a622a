#pragma once
// What every Google request shares: the form and path encodings, the
// status text of error messages, Google's error bodies and the exchange
// itself (30 s per request, 10 s to connect, bearer authorization).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/exchange_error.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::external_calendars::google {

using core::kd_sockets::HttpResponse;

/// The application/x-www-form-urlencoded byte serializer: letters, digits
/// and "*-._" kept, space as "+", every other byte "%XX".
std::string form_urlencode(std::string_view bytes);
/// name=value pairs joined by "&", each encoded as above.
std::string form_body(const std::vector<std::pair<std::string, std::string>>& pairs);
/// One path segment, percent-encoded (space "%20", "+" "%2B"); an empty,
/// "." or ".." id is refused with `error`.
qim::Result<std::string> path_segment(std::string_view id, const std::string& error);

/// "404 Not Found"; a code without a standard phrase gets "<unknown status code>".
std::string status_text(int status);
/// The text when it holds a character that is not white space.
std::optional<std::string> google_text_release(std::optional<std::string> text);
/// "error"/"message" of a Google error body, when a non-blank string.
std::optional<std::string> google_error_message(const std::optional<std::string>& body);
/// "Google Calendar returned HTTP {status}[: {message}]" for a non-2xx reply.
qim::Error google_status_error(const HttpResponse& response);

/// A GET with the bearer token; the transport failure as an error whose
/// message is `failure` (the transport's text as its cause).
qim::Result<HttpResponse> google_get(const std::string& url, const std::string& access_token,
                                     const std::string& failure);

/// Sends `exchange` (any method; 30 s for the whole request; the answer to a
/// write at most 4 MiB unless the exchange sets its own limit); the transport
/// failure as an error whose message is `failure`.
qim::Result<HttpResponse> google_send(core::kd_sockets::HttpExchange exchange, const std::string& failure);

}  // namespace qim_app_shared::external_calendars::google
