#pragma once
// Tests of the fake services talk to them the way a client does: a real JSON
// POST over loopback through libcurl. Header only; users link libcurl.

#include <curl/curl.h>

#include <cstddef>
#include <string>

namespace tavik::testing {

struct CurlReply {
  long status = 0;
  std::string body;
  CURLcode code = CURLE_OK;
};

inline std::size_t collect_curl_body(char* data, std::size_t size, std::size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

/// POSTs `body` as application/json and waits at most `timeout_ms`.
inline CurlReply post(const std::string& url, const std::string& body, long timeout_ms = 5000) {
  CurlReply reply;
  CURL* curl = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect_curl_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms);
  reply.code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}

}  // namespace tavik::testing
