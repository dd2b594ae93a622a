#pragma once
// Single HTTP requests for the application: the backend transport's JSON
// POSTs, media downloads and byte uploads. Every operation returns at once a
// Future that does the work when started; statuses other than success are not
// errors here, the caller decides. No retries, caching or authentication: a
// request with a body never rides a kept-alive connection, since libcurl
// silently sends it again when such a connection turns out dead, and a
// failure says whether any answer had arrived.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/exchange_error.h"
#include "vantrel_app/native/future.h"

namespace qim::vantrel_app::native {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;  // "POST"; surrounding blanks are ignored
  std::string url;
  HttpHeaders headers;  // sent in order; blank names or values are left out
  std::string body;     // bytes, sent as is
  std::optional<std::chrono::nanoseconds> timeout;  // whole request; none when absent
  /// A reply body larger than this fails the request before more is read;
  /// 0 means the service's limit, which this can only lower.
  std::size_t max_body_bytes = 0;
};

struct HttpBytesRequest {
  std::string url;
  HttpHeaders headers;
  std::optional<std::chrono::nanoseconds> timeout;
  /// Redirects followed, each from https to https only; with 0 a redirect is
  /// handed back as its 3xx reply. Past the limit the request fails. A hop to
  /// another origin leaves Authorization, Cookie and Proxy-Authorization behind.
  int max_redirects = 0;
  /// Names of the caller's own credential headers (a media token): like
  /// Authorization, they go only to the origin of `url`, never across a redirect.
  std::vector<std::string> origin_bound_headers;
  /// A body larger than this fails the request before more is read; 0 means
  /// the service's limit, which this can only lower.
  std::size_t max_body_bytes = 0;
};

struct HttpJsonResponse {
  std::string body;  // UTF-8, malformed bytes replaced by U+FFFD
  std::optional<std::string> retry_after;
  std::uint16_t status = 0;
  std::optional<std::string> content_type;  // as the reply labelled its body
};

struct HttpBytesResponse {
  std::string body;  // the exact bytes
  std::uint16_t status = 0;
};

struct HttpUploadResponse {
  std::string body;  // UTF-8, malformed bytes replaced by U+FFFD
  std::uint16_t status = 0;
};

class NetworkService {
 public:
  virtual ~NetworkService() = default;

  /// Sends `request` with "Content-Type: application/json; charset=UTF-8"
  /// unless the caller gives its own Content-Type.
  virtual Future<ExchangeResult<HttpJsonResponse>> json_request(HttpRequest request) = 0;
  /// GETs the bytes at `request.url`.
  virtual Future<ExchangeResult<HttpBytesResponse>> byte_request(HttpBytesRequest request) = 0;
  /// Sends `request` with no default Content-Type and returns the reply as text.
  virtual Future<ExchangeResult<HttpUploadResponse>> byte_upload(HttpRequest request) = 0;
};

struct NetworkOptions {
  /// A PEM file of certificate authorities trusted besides the system's
  /// store (a private deployment, or a CA made by a test); empty for none.
  /// Set only by the code building the service, never from the environment,
  /// so nobody who can set a variable can make the client trust their server.
  std::string extra_ca_file;
};

/// The libcurl-backed service sharing one client (and its connections)
/// between all requests. TLS peers and host names are always verified,
/// only byte requests follow redirects (when they ask to, https to https),
/// and plain http is refused except for loopback hosts. Response bodies are
/// limited to 64 MiB. A transport failure's cause starts with its class
/// ("dns error", "connect error", "operation timed out", "network error",
/// "TLS error" or "transfer error").
std::shared_ptr<NetworkService> make_network_service(NetworkOptions options = {});

/// Requests sent from now on wait, queued in their order, until
/// release_held_requests() or until `longest` has passed, whichever is
/// first; a request already under way goes on. A start holds them while its
/// first frame is drawn.
void hold_requests(std::chrono::milliseconds longest);
/// Sends what waits at once; nothing more is held.
void release_held_requests();

/// Largest response body any operation accepts.
inline constexpr std::size_t kMaxHttpResponseBody = 64u << 20;

}  // namespace qim::vantrel_app::native
