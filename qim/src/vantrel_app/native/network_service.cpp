#include "vantrel_app/native/network_service.h"

#include <algorithm>

#include "base/utf8.h"
#include "vantrel_app/native/http_client.h"
#include "vantrel_app/native/http_headers.h"
#include "vantrel_app/native/native_runtime.h"
#include "vantrel_app/native/url_parts.h"

namespace qim::vantrel_app::native {
namespace {

struct OperationTexts {
  const char* send_failed;  // followed by the URL
  const char* read_failed;
};
constexpr OperationTexts kJson{"HTTP JSON request failed for ", "failed reading HTTP JSON response body"};
constexpr OperationTexts kBytes{"HTTP byte request failed for ", "failed reading HTTP byte response body"};
constexpr OperationTexts kUpload{"HTTP byte upload failed for ", "failed reading HTTP byte upload response body"};

enum class DefaultContentType { Json, None };

tl::unexpected<ExchangeError> not_sent(Error error) {
  return tl::unexpected(ExchangeError(std::move(error), AnswerArrived::No));
}

bool names_content_type(const std::pair<std::string, std::string>& header) {
  std::string lower = header.first;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "content-type";
}

// Everything that can be refused before the request goes out. Errors here
// mean nothing was sent.
ExchangeResult<HttpTransferSpec> prepare(const OperationTexts& texts, std::string method, const std::string& url,
                                         const HttpHeaders& headers, std::optional<std::string> body,
                                         std::optional<std::chrono::nanoseconds> timeout,
                                         DefaultContentType content_type) {
  auto checked_headers = checked_http_headers(headers);
  if (!checked_headers) return not_sent(checked_headers.error());

  const std::string send_failed = texts.send_failed + redact_url(url);
  const auto parts = parse_url(url);
  if (!parts) return not_sent(Error(send_failed, std::nullopt, "the URL is not valid"));
  if (parts->scheme != "https" && parts->scheme != "http") {
    return not_sent(Error(send_failed, std::nullopt, "only http and https URLs are supported"));
  }
  // Callers put tokens in headers and bodies: plain text may only stay on this machine.
  if (parts->scheme == "http" && !is_loopback_host(parts->host)) {
    return not_sent(Error(send_failed, std::nullopt, "plain http is refused for hosts other than loopback"));
  }

  HttpTransferSpec spec;
  spec.method = std::move(method);
  spec.url = url;
  spec.timeout = timeout;
  const bool caller_content_type = std::any_of(checked_headers->begin(), checked_headers->end(), names_content_type);
  // A caller's Content-Type replaces the default rather than adding a second
  // one, which servers resolve inconsistently.
  if (content_type == DefaultContentType::Json && !caller_content_type) {
    spec.header_lines.push_back("Content-Type: application/json; charset=UTF-8");
  } else if (!caller_content_type && body) {
    spec.header_lines.push_back("Content-Type:");  // keeps curl from adding a form type
  }
  for (const auto& [name, value] : *checked_headers) spec.header_lines.push_back(name + ": " + value);
  if (body && (!body->empty() || (spec.method != "GET" && spec.method != "HEAD"))) spec.body = std::move(body);
  return spec;
}

// Ends in failure when the transfer failed; which message depends on whether
// the answer had begun.
std::optional<ExchangeError> transfer_error(const OperationTexts& texts, const std::string& url,
                                            const HttpTransferOutcome& outcome) {
  if (outcome.error.empty()) return std::nullopt;
  if (outcome.got_response) {
    return ExchangeError(Error(texts.read_failed, std::nullopt, outcome.error), AnswerArrived::Yes);
  }
  return ExchangeError(Error(texts.send_failed + redact_url(url), std::nullopt, outcome.error), AnswerArrived::No);
}

std::optional<std::string> visible_retry_after(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  const bool visible = std::all_of(value->begin(), value->end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == 9 || (u >= 32 && u <= 126);
  });
  return visible ? value : std::nullopt;
}

std::string lower_ascii(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Credentials meant for one origin; a redirect elsewhere must not carry them.
// `origin_bound` holds the caller's own credential header names, lower-cased.
bool is_credential_line(const std::string& line, const std::vector<std::string>& origin_bound) {
  const std::string name = lower_ascii(line.substr(0, line.find(':')));
  return name == "authorization" || name == "cookie" || name == "proxy-authorization" ||
         std::find(origin_bound.begin(), origin_bound.end(), name) != origin_bound.end();
}

bool same_origin(const UrlParts& a, const UrlParts& b) {
  auto port = [](const UrlParts& u) { return u.port.empty() ? std::string(u.scheme == "https" ? "443" : "80") : u.port; };
  return a.scheme == b.scheme && a.host == b.host && port(a) == port(b);
}

bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A transfer's callback keeps its client alive until the answer is in, then
// lets it go before the caller hears back. Otherwise the worker that runs the
// callback could hold the last reference after the caller moved on and drop
// it late: as late as the process's exit, while libcrypto tears itself down
// under the client's TLS contexts.
std::function<void(HttpTransferOutcome)> released_first(std::shared_ptr<HttpClient> client,
                                                        std::function<void(HttpTransferOutcome)> then) {
  return [client = std::move(client), then = std::move(then)](HttpTransferOutcome outcome) mutable {
    client.reset();
    then(std::move(outcome));
  };
}

// One GET of a byte request, then the redirects it may follow. Each hop goes
// from https to https only, so a token header never travels in plain text
// and a reply cannot point us at a local plain-http service. Errors name the
// address the caller asked for.
void fetch_bytes(std::shared_ptr<HttpClient> client, HttpTransferSpec spec, std::string first_url, int max_redirects,
                 std::vector<std::string> origin_bound, int followed,
                 std::function<void(ExchangeResult<HttpBytesResponse>)> done) {
  auto hop = spec;
  HttpClient& sender = *client;
  sender.perform(std::move(hop), [client = std::move(client), spec = std::move(spec), first_url = std::move(first_url),
                                  max_redirects, origin_bound = std::move(origin_bound), followed,
                                  done = std::move(done)](HttpTransferOutcome outcome) mutable {
    // The client is let go before the caller hears back, so the caller's
    // own release is the last one, on its own thread (see `released_first`).
    auto finish = [&](ExchangeResult<HttpBytesResponse> result) {
      client.reset();
      done(std::move(result));
    };
    if (auto error = transfer_error(kBytes, first_url, outcome)) return finish(tl::unexpected(*error));
    if (max_redirects == 0 || !is_redirect(outcome.status) || !outcome.redirect_url) {
      return finish(HttpBytesResponse{std::move(outcome.body), static_cast<std::uint16_t>(outcome.status)});
    }
    const std::string send_failed = kBytes.send_failed + redact_url(first_url);
    const auto from = parse_url(spec.url);
    const auto to = parse_url(*outcome.redirect_url);
    if (!from || from->scheme != "https" || !to || to->scheme != "https") {
      return finish(tl::unexpected(ExchangeError(
          Error(send_failed, std::nullopt, "refused: redirects are followed from https to https only"),
          AnswerArrived::Yes)));
    }
    if (followed == max_redirects) {
      return finish(tl::unexpected(
          ExchangeError(Error(send_failed, std::nullopt, "transfer error: too many redirects"), AnswerArrived::Yes)));
    }
    if (!same_origin(*from, *to)) {
      std::erase_if(spec.header_lines, [&](const std::string& line) { return is_credential_line(line, origin_bound); });
    }
    spec.url = *outcome.redirect_url;
    fetch_bytes(std::move(client), std::move(spec), std::move(first_url), max_redirects, std::move(origin_bound),
                followed + 1, std::move(done));
  });
}

class CurlNetworkService final : public NetworkService {
 public:
  explicit CurlNetworkService(std::shared_ptr<HttpClient> client) : m_client(std::move(client)) {}

  Future<ExchangeResult<HttpJsonResponse>> json_request(HttpRequest request) override {
    using Out = ExchangeResult<HttpJsonResponse>;
    return Future<Out>([client = m_client, request = std::move(request)](std::function<void(Out)> done) mutable {
      auto method = checked_http_method(request.method);
      if (!method) return done(not_sent(method.error()));
      auto spec = prepare(kJson, std::move(*method), request.url, request.headers, std::move(request.body),
                          request.timeout, DefaultContentType::Json);
      if (!spec) return done(tl::unexpected(spec.error()));
      spec->max_body_bytes = request.max_body_bytes;
      client->perform(std::move(*spec), released_first(client, [url = request.url, done](HttpTransferOutcome outcome) {
        if (auto error = transfer_error(kJson, url, outcome)) return done(tl::unexpected(*error));
        done(HttpJsonResponse{utf8::sanitize(outcome.body), visible_retry_after(outcome.retry_after),
                              static_cast<std::uint16_t>(outcome.status), std::move(outcome.content_type)});
      }));
    });
  }

  Future<ExchangeResult<HttpBytesResponse>> byte_request(HttpBytesRequest request) override {
    using Out = ExchangeResult<HttpBytesResponse>;
    return Future<Out>([client = m_client, request = std::move(request)](std::function<void(Out)> done) mutable {
      auto spec = prepare(kBytes, "GET", request.url, request.headers, std::nullopt, request.timeout,
                          DefaultContentType::None);
      if (!spec) return done(tl::unexpected(spec.error()));
      spec->max_body_bytes = request.max_body_bytes;
      std::vector<std::string> origin_bound;
      for (const auto& name : request.origin_bound_headers) origin_bound.push_back(lower_ascii(name));
      fetch_bytes(client, std::move(*spec), request.url, std::max(request.max_redirects, 0), std::move(origin_bound), 0,
                  std::move(done));
    });
  }

  Future<ExchangeResult<HttpUploadResponse>> byte_upload(HttpRequest request) override {
    using Out = ExchangeResult<HttpUploadResponse>;
    return Future<Out>([client = m_client, request = std::move(request)](std::function<void(Out)> done) mutable {
      auto method = checked_http_method(request.method);
      if (!method) return done(not_sent(method.error()));
      auto spec = prepare(kUpload, std::move(*method), request.url, request.headers, std::move(request.body),
                          request.timeout, DefaultContentType::None);
      if (!spec) return done(tl::unexpected(spec.error()));
      client->perform(std::move(*spec), released_first(client, [url = request.url, done](HttpTransferOutcome outcome) {
        if (auto error = transfer_error(kUpload, url, outcome)) return done(tl::unexpected(*error));
        done(HttpUploadResponse{utf8::sanitize(outcome.body), static_cast<std::uint16_t>(outcome.status)});
      }));
    });
  }

 private:
  std::shared_ptr<HttpClient> m_client;
};

}  // namespace

std::shared_ptr<NetworkService> make_network_service(NetworkOptions options) {
  return std::make_shared<CurlNetworkService>(
      std::make_shared<HttpClient>(native_runtime(), std::move(options.extra_ca_file)));
}

}  // namespace qim::vantrel_app::native
