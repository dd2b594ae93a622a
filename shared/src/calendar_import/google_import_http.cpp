/*
 * Performs one blocking GET through a libcurl function table obtained at run time and gathers the
 * body in memory up to a fixed cap. Failures before or during the transfer become an error with a
 * cause, while a completed exchange returns its status and body for the caller to judge.
 */
#include "calendar_import/google_import_http.h"

#include "vantrel_app/native/curl_api.h"

namespace qim_app_shared::calendar_import {
namespace {

// A page of 2,500 events is a few megabytes; far more is not a page.
constexpr std::size_t kMaxPageBytes = 256u << 20;

struct Sink {
  std::string body;
  bool too_large = false;
};

// libcurl treats a return value other than the byte count it offered as a write error and ends the
// transfer; too_large keeps the real reason for the error text.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  if (sink->body.size() + n > kMaxPageBytes) {
    sink->too_large = true;
    return 0;
  }
  sink->body.append(data, n);
  return n;
}

// Owns the handle and the header list, so every early return frees both. libcurl stores only a
// pointer to the list, which must therefore outlive the request.
struct Easy {
  explicit Easy(const qim::vantrel_app::native::CurlApi& api) : curl(api), handle(api.easy_init()) {}
  ~Easy() {
    curl.slist_free_all(headers);
    if (handle) curl.easy_cleanup(handle);
  }
  Easy(const Easy&) = delete;
  Easy& operator=(const Easy&) = delete;

  const qim::vantrel_app::native::CurlApi& curl;
  CURL* handle = nullptr;
  curl_slist* headers = nullptr;
};

}  // namespace

qim::Result<core::kd_sockets::HttpResponse> import_page_get(const std::string& url, const std::string& access_token) {
  std::string unavailable;
  const auto* curl = qim::vantrel_app::native::curl_api(unavailable);
  if (!curl) return qim::fail("Google events request failed", std::nullopt, unavailable);
  Easy easy(*curl);
  if (!easy.handle) return qim::fail("Google events request failed", std::nullopt, "no HTTP handle");
  const std::string authorization = "Authorization: Bearer " + access_token;
  easy.headers = curl->slist_append(easy.headers, authorization.c_str());
  easy.headers = curl->slist_append(easy.headers, "Accept: application/json");
  Sink sink;
  char message[CURL_ERROR_SIZE] = {};
  curl->easy_setopt(easy.handle, CURLOPT_URL, url.c_str());
  curl->easy_setopt(easy.handle, CURLOPT_HTTPHEADER, easy.headers);
  // Numeric options go through a variadic call that reads a long, hence the L suffixes; a plain
  // int could be misread.
  curl->easy_setopt(easy.handle, CURLOPT_HTTPGET, 1L);
  curl->easy_setopt(easy.handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl->easy_setopt(easy.handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl->easy_setopt(easy.handle, CURLOPT_CONNECTTIMEOUT_MS, 10'000L);
  curl->easy_setopt(easy.handle, CURLOPT_TIMEOUT_MS, 30'000L);
  // Keeps libcurl from using signals for its timeouts, which would affect the whole process and
  // its other threads.
  curl->easy_setopt(easy.handle, CURLOPT_NOSIGNAL, 1L);
  curl->easy_setopt(easy.handle, CURLOPT_ACCEPT_ENCODING, "");
  curl->easy_setopt(easy.handle, CURLOPT_WRITEFUNCTION, collect);
  curl->easy_setopt(easy.handle, CURLOPT_WRITEDATA, &sink);
  curl->easy_setopt(easy.handle, CURLOPT_ERRORBUFFER, message);
  const CURLcode code = curl->easy_perform(easy.handle);
  if (code != CURLE_OK) {
    // The size cap comes first because libcurl itself would only report a failed write. The
    // message buffer can stay empty on an error, and then the generic text for the code is used.
    const std::string why = sink.too_large ? "reply too large" : (*message ? message : curl->easy_strerror(code));
    return qim::fail("Google events request failed", std::nullopt, why);
  }
  long status = 0;
  curl->easy_getinfo(easy.handle, CURLINFO_RESPONSE_CODE, &status);
  core::kd_sockets::HttpResponse response;
  response.status = static_cast<std::uint16_t>(status);
  response.body = std::move(sink.body);
  return response;
}

}  // namespace qim_app_shared::calendar_import
