/*
 * Fetches one profile picture with a blocking GET and hands the outcome to a task slot. Address
 * and headers are checked before the network is touched, and each failure comes back as a text
 * with addresses redacted. The cache lookup at the end stands apart from the download.
 */
#include "session_cache/profile_image_download.h"

#include "base/url_redaction.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/url.h"
#include "media_cdn/media_address.h"
#include "media_cdn/media_fetch.h"

namespace qim_app_shared::session_cache {

namespace ks = core::kd_sockets;

client_task::TaskResult<ProfileImage> profile_image_download(const ProfileImageDownload& download) {
  auto url = ks::parse_url(download.url);
  if (!url || !media_cdn::is_allowed_media_address(*url)) return tl::unexpected("invalid download URL: " + qim::redact_url(download.url));
  ks::HttpExchange exchange;
  exchange.method = "GET";
  exchange.url = url->text();
  for (const auto& [name, value] : download.headers) {
    // "Accept" is the request's own; every other name came from a reply.
    const bool own = ks::equals_ignore_ascii_case(name, "accept") && value == "*/*";
    if ((!own && !media_cdn::is_sendable_media_header(name)) || ks::equals_ignore_ascii_case(name, "authorization") ||
        ks::has_line_break_or_nul(value)) {
      return tl::unexpected(std::string("invalid download header"));
    }
    exchange.headers.emplace_back(name, value);
    // Each header sent is also listed by name here, so both lists must grow together.
    exchange.origin_bound_headers.push_back(name);
  }
  exchange.timeout = ks::backend_config()->timeout;
  exchange.max_redirects = media_cdn::kMaxRedirects;
  exchange.max_body_bytes = media_cdn::kMaxMediaBytes;
  // Either the services or their network may be absent, and both cases end in the same error text.
  auto services = ks::runtime_services();
  if (!services || !services->network) return tl::unexpected(std::string("QIM runtime network service is unavailable"));
  auto reply = services->network->get(exchange);
  if (!reply) return tl::unexpected("HTTP GET failed for " + qim::redact_url(url->text()));
  if (reply->status < 200 || reply->status > 299) return tl::unexpected("HTTP " + std::to_string(reply->status));
  // A 204 passes the status check above and is caught here, as is a 200 without a body.
  if (reply->body.empty()) return tl::unexpected(std::string("profile image download returned no bytes"));
  return ProfileImage{download.cache_key, std::move(reply->body)};
}

// The task owns its copy of the request and shares the slot, so both outlive the caller while the
// download blocks.
void profile_image_download_task(ProfileImageDownload download, std::shared_ptr<ProfileImageSlot> slot,
                                 std::uint64_t generation) {
  slot->finish(generation, profile_image_download(download));
}

bool session_cache_contains(const std::unordered_map<std::string, std::string>& cache, const std::string& key) {
  // A blank key gives false even when the cache holds an entry under it.
  if (ks::is_blank(key) || cache.empty()) return false;
  return cache.count(key) > 0;
}

}  // namespace qim_app_shared::session_cache
