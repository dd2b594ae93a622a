#include "calendar_import/google_import_http.h"

#include <mutex>

#include <curl/curl.h>

namespace qim_app_shared::calendar_import {
namespace {

// A page of 2,500 events is a few megabytes; far more is not a page.
constexpr std::size_t kMaxPageBytes = 256u << 20;

struct Sink {
  std::string body;
  bool too_large = false;
};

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

struct Easy {
  CURL* handle = curl_easy_init();
  curl_slist* headers = nullptr;
  ~Easy() {
    curl_slist_free_all(headers);
    if (handle) curl_easy_cleanup(handle);
  }
};

}  // namespace

qim::Result<core::kd_sockets::HttpResponse> import_page_get(const std::string& url, const std::string& access_token) {
  static std::once_flag global;
  std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  Easy easy;
  if (!easy.handle) return qim::fail("Google events request failed", std::nullopt, "no HTTP handle");
  const std::string authorization = "Authorization: Bearer " + access_token;
  easy.headers = curl_slist_append(easy.headers, authorization.c_str());
  easy.headers = curl_slist_append(easy.headers, "Accept: application/json");
  Sink sink;
  char message[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(easy.handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy.handle, CURLOPT_HTTPHEADER, easy.headers);
  curl_easy_setopt(easy.handle, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy.handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy.handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy.handle, CURLOPT_CONNECTTIMEOUT_MS, 10'000L);
  curl_easy_setopt(easy.handle, CURLOPT_TIMEOUT_MS, 30'000L);
  curl_easy_setopt(easy.handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy.handle, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy.handle, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(easy.handle, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(easy.handle, CURLOPT_ERRORBUFFER, message);
  const CURLcode code = curl_easy_perform(easy.handle);
  if (code != CURLE_OK) {
    const std::string why = sink.too_large ? "reply too large" : (*message ? message : curl_easy_strerror(code));
    return qim::fail("Google events request failed", std::nullopt, why);
  }
  long status = 0;
  curl_easy_getinfo(easy.handle, CURLINFO_RESPONSE_CODE, &status);
  core::kd_sockets::HttpResponse response;
  response.status = static_cast<std::uint16_t>(status);
  response.body = std::move(sink.body);
  return response;
}

}  // namespace qim_app_shared::calendar_import
