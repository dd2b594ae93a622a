#include "vantrel_app/native/curl_api.h"

#include "base/shared_library.h"

namespace qim::vantrel_app::native {

std::unique_ptr<const CurlApi> open_curl_api(const char* library, std::string& error) {
  auto lib = base::SharedLibrary::open(library, error);
  if (!lib) return nullptr;
  auto api = std::make_unique<CurlApi>();
  decltype(&::curl_global_init) global_init = nullptr;
  const bool bound = lib->bind(global_init, "curl_global_init", error) &&
                     lib->bind(api->easy_init, "curl_easy_init", error) &&
                     lib->bind(api->easy_setopt, "curl_easy_setopt", error) &&
                     lib->bind(api->easy_getinfo, "curl_easy_getinfo", error) &&
                     lib->bind(api->easy_perform, "curl_easy_perform", error) &&
                     lib->bind(api->easy_cleanup, "curl_easy_cleanup", error) &&
                     lib->bind(api->easy_strerror, "curl_easy_strerror", error) &&
                     lib->bind(api->slist_append, "curl_slist_append", error) &&
                     lib->bind(api->slist_free_all, "curl_slist_free_all", error) &&
                     lib->bind(api->multi_init, "curl_multi_init", error) &&
                     lib->bind(api->multi_add_handle, "curl_multi_add_handle", error) &&
                     lib->bind(api->multi_remove_handle, "curl_multi_remove_handle", error) &&
                     lib->bind(api->multi_perform, "curl_multi_perform", error) &&
                     lib->bind(api->multi_info_read, "curl_multi_info_read", error) &&
                     lib->bind(api->multi_poll, "curl_multi_poll", error) &&
                     lib->bind(api->multi_wakeup, "curl_multi_wakeup", error) &&
                     lib->bind(api->multi_cleanup, "curl_multi_cleanup", error) &&
                     lib->bind(api->share_init, "curl_share_init", error) &&
                     lib->bind(api->share_setopt, "curl_share_setopt", error) &&
                     lib->bind(api->share_cleanup, "curl_share_cleanup", error);
  if (!bound) {
    error = std::string(library) + " is not a usable libcurl: " + error;
    return nullptr;
  }
  // Once per process before any handle exists; the library counts calls, so
  // a second table over the same library is harmless.
  if (const CURLcode code = global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    error = std::string(library) + " could not initialise: " + api->easy_strerror(code);
    return nullptr;
  }
  return api;
}

const CurlApi* curl_api(std::string& error) {
  const auto& opened =
      base::open_once<CurlApi>([](std::string& reason) { return open_curl_api(kCurlLibrary, reason); });
  if (!opened.api) error = opened.error;
  return opened.api.get();
}

}  // namespace qim::vantrel_app::native
