#pragma once
// The libcurl functions this program calls, taken from the system's libcurl
// when the first transfer needs them instead of linked: libcurl's TLS,
// Kerberos, LDAP and SSH stack would otherwise be mapped by every process
// at start, most of which never fetch a URL. The types and constants still
// come from curl's own headers, and each slot's type from the function's
// declaration there, so the compiler checks every call as before.

#include <curl/curl.h>

#include <memory>
#include <string>

namespace qim::vantrel_app::native {

struct CurlApi {
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_multi_wakeup) multi_wakeup;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_share_init) share_init;
  decltype(&::curl_share_setopt) share_setopt;
  decltype(&::curl_share_cleanup) share_cleanup;
};

inline constexpr const char* kCurlLibrary = "libcurl.so.4";

/// The system libcurl's functions, opened and initialised by the first
/// caller (thread-safely) and kept for the process; null, with the reason
/// in `error`, when libcurl is missing, lacks a function or fails to
/// initialise. A failure is remembered, not retried.
const CurlApi* curl_api(std::string& error);

/// Opens `library` into a table of its own and initialises it; null with
/// the reason in `error`. For curl_api() and for tests naming a library
/// that is not there; the library stays loaded either way.
std::unique_ptr<const CurlApi> open_curl_api(const char* library, std::string& error);

}  // namespace qim::vantrel_app::native
