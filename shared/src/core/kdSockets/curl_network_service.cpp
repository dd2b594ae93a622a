#include "core/kdSockets/curl_network_service.h"

#include <curl/curl.h>

#include <mutex>

#include "core/kdSockets/text_util.h"
#include "core/kdSockets/url.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
  std::string body;
  std::size_t cap = 0;
  bool over_cap = false;
  std::optional<std::string> retry_after;
  std::optional<std::string> location;
};

std::size_t on_body(char* data, std::size_t size, std::size_t n, void* user) {
  auto* sink = static_cast<Sink*>(user);
  std::size_t len = size * n;
  if (sink->cap && sink->body.size() + len > sink->cap) {
    sink->over_cap = true;
    return 0;  // aborts the transfer
  }
  sink->body.append(data, len);
  return len;
}

std::size_t on_header(char* data, std::size_t size, std::size_t n, void* user) {
  auto* sink = static_cast<Sink*>(user);
  std::string_view line(data, size * n);
  auto colon = line.find(':');
  if (colon != std::string_view::npos) {
    std::string name = ascii_lower(trim_ascii(line.substr(0, colon)));
    std::string value(trim_ascii(line.substr(colon + 1)));
    if (name == "retry-after") sink->retry_after = value;
    if (name == "location") sink->location = value;
  } else if (line.rfind("HTTP/", 0) == 0) {
    // A new response (after a redirect or 100-continue) starts afresh.
    sink->retry_after.reset();
    sink->location.reset();
  }
  return size * n;
}

// Failure texts begin with a class word the transport's classifier reads.
std::string describe(CURLcode code, const char* detail) {
  std::string kind;
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: kind = "dns error"; break;
    case CURLE_COULDNT_CONNECT: kind = "connect error"; break;
    case CURLE_OPERATION_TIMEDOUT: kind = "operation timed out"; break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: kind = "network error"; break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE: kind = "TLS error"; break;
    default: kind = "transfer error"; break;
  }
  std::string out = kind + ": " + curl_easy_strerror(code);
  if (detail && *detail) {
    out += " (";
    out += detail;
    out += ")";
  }
  return out;
}

class CurlNetworkService final : public NetworkService {
 public:
  explicit CurlNetworkService(CurlNetworkOptions options) : m_options(std::move(options)) {
    global_init();
  }

  qim::Result<HttpResponse> post(const HttpExchange& exchange) override {
    return perform(exchange, true);
  }
  qim::Result<HttpResponse> get(const HttpExchange& exchange) override {
    return perform(exchange, false);
  }

 private:
  qim::Result<HttpResponse> perform(const HttpExchange& exchange, bool post) {
    std::string url = exchange.url;
    for (int hop = 0;; ++hop) {
      auto parsed = parse_url(url);
      if (!parsed || parsed->cannot_be_a_base) return qim::fail("invalid URL");
      bool secure = parsed->scheme == "https";
      if (!secure && !(parsed->scheme == "http" && parsed->is_loopback())) {
        return qim::fail("refused: plain http is only used for loopback hosts");
      }
      for (const auto& [name, value] : exchange.headers) {
        if (has_line_break_or_nul(name) || has_line_break_or_nul(value) || name.empty()) {
          return qim::fail("refused: invalid request header");
        }
      }
      Sink sink;
      sink.cap = exchange.max_body_bytes;
      auto status = once(exchange, url, post, sink);
      if (!status) return tl::unexpected(status.error());
      bool redirect = *status == 301 || *status == 302 || *status == 303 || *status == 307 ||
                      *status == 308;
      if (!post && redirect && exchange.max_redirects > 0 && sink.location) {
        if (hop >= exchange.max_redirects) return qim::fail("transfer error: too many redirects");
        std::string next = resolve_location(*parsed, *sink.location);
        auto np = parse_url(next);
        if (!np || np->scheme != "https") {
          return qim::fail("refused: redirect to a non-https address");
        }
        url = next;
        continue;
      }
      return HttpResponse{static_cast<std::uint16_t>(*status), std::move(sink.body),
                          std::move(sink.retry_after)};
    }
  }

  static std::string resolve_location(const Url& base, const std::string& location) {
    if (parse_url(location)) return location;
    if (location.rfind("//", 0) == 0) return base.scheme + ":" + location;
    if (!location.empty() && location.front() == '/') {
      return base.scheme + "://" + base.authority + location;
    }
    std::string dir = base.path.substr(0, base.path.rfind('/') + 1);
    return base.scheme + "://" + base.authority + dir + location;
  }

  qim::Result<long> once(const HttpExchange& exchange, const std::string& url, bool post,
                         Sink& sink) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                             &curl_easy_cleanup);
    if (!curl) return qim::fail("transfer error: could not create a transfer");
    CURL* h = curl.get();
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_options.ca_file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, m_options.ca_file.c_str());
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(exchange.timeout.count()));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &sink);
    struct curl_slist* headers = nullptr;
    if (post) {
      headers = curl_slist_append(headers, "Content-Type: application/json; charset=UTF-8");
      curl_easy_setopt(h, CURLOPT_POST, 1L);
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, exchange.body.data());
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(exchange.body.size()));
    } else {
      curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    // curl would otherwise add "Expect: 100-continue" to larger bodies.
    headers = curl_slist_append(headers, "Expect:");
    for (const auto& [name, value] : exchange.headers) {
      std::string line = name + ": " + value;
      headers = curl_slist_append(headers, line.c_str());
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    CURLcode rc = curl_easy_perform(h);
    curl_slist_free_all(headers);
    if (sink.over_cap) return qim::fail("transfer error: reply body exceeds the size limit");
    if (rc != CURLE_OK) return qim::fail(describe(rc, errbuf));
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    return status;
  }

  CurlNetworkOptions m_options;
};

}  // namespace

std::shared_ptr<NetworkService> make_curl_network_service(CurlNetworkOptions options) {
  return std::make_shared<CurlNetworkService>(std::move(options));
}

}  // namespace qim_app_shared::core::kd_sockets
