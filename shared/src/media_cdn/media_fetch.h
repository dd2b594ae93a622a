#pragma once
// Pictures and other media are not sent inside replies: a reply carries an
// address, a media token and the header that carries it, and the bytes are
// fetched with a plain GET. Addresses come from replies, so they are checked
// hard: https only, few redirects, a bounded body. Blocking: worker threads.

#include <cstddef>
#include <optional>
#include <string>

#include "base/error.h"
#include "core/kdSockets/media_ref.h"

namespace qim_app_shared::media_cdn {

using core::kd_sockets::kDefaultTokenHeader;
using core::kd_sockets::MediaRef;

inline constexpr std::size_t kMaxMediaBytes = 16u << 20;
inline constexpr int kMaxRedirects = 3;
inline constexpr std::size_t kMediaCacheEntries = 128;

MediaRef cdn_request_new(std::string url, std::string token);

/// True for a header name a reply may choose for a media request: an HTTP
/// token that neither frames the request nor steers the connection.
bool is_sendable_media_header(std::string_view name);

/// The body of a 2xx answer. Errors: "CDN URL missing", "invalid CDN URL: "
/// + address, "QIM runtime network service is unavailable", "CDN GET failed
/// for " + address (addresses without user-info or query), "CDN GET returned HTTP " +
/// status, "CDN GET returned no bytes".
qim::Result<std::string> cdn_get(const MediaRef& media);

/// "url|token|header" trimmed (header lower-cased, default when empty);
/// empty when the URL is blank.
std::string media_cache_key(const std::string& url, const std::string& token,
                            const std::string& header_name);
std::optional<std::string> media_cache_lookup(const std::string& url, const std::string& token,
                                              const std::string& header_name);
/// Cached bytes, else a download stored in the session's cache; nothing on
/// any failure.
std::optional<std::string> profile_media_fetch_cached(const MediaRef& media);

}  // namespace qim_app_shared::media_cdn
