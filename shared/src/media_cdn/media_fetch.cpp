#include "media_cdn/media_fetch.h"

#include "base/unicode_space.h"
#include "base/url_redaction.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/url.h"
#include "media_cdn/media_address.h"

namespace qim_app_shared::media_cdn {
namespace {

namespace ks = core::kd_sockets;
namespace kc = core::kd_core;

bool is_token_char(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_header_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!is_token_char(c)) return false;
  }
  return true;
}

// Names a reply may not choose: they frame the request or steer the
// connection, so a token sent under one of them would rewrite the request
// instead of riding it.
bool is_reserved_header(std::string_view name) {
  static constexpr std::string_view kReserved[] = {
      "host",    "content-length", "transfer-encoding", "connection",       "upgrade",
      "authorization", "cookie",
      "te",      "trailer",        "keep-alive",        "proxy-connection", "proxy-authorization",
      "expect",  "content-type",   "content-encoding",  "accept",
  };
  for (auto reserved : kReserved) {
    if (ks::equals_ignore_ascii_case(name, reserved)) return true;
  }
  return false;
}

std::string header_or_default(const std::string& header_name) {
  std::string_view h = qim::trim_unicode_space(header_name);
  return h.empty() ? std::string(kDefaultTokenHeader) : std::string(h);
}

}  // namespace

bool is_sendable_media_header(std::string_view name) { return is_header_name(name) && !is_reserved_header(name); }

MediaRef cdn_request_new(std::string url, std::string token) {
  return MediaRef{std::move(url), std::move(token), kDefaultTokenHeader};
}

qim::Result<std::string> cdn_get(const MediaRef& media) {
  std::string_view url_text = qim::trim_unicode_space(media.url);
  if (url_text.empty()) return qim::fail("CDN URL missing");
  auto url = ks::parse_url(url_text);
  // Addresses come from replies: https, or loopback http in a loopback setup.
  if (!url || !is_allowed_media_address(*url)) {
    return qim::fail("invalid CDN URL: " + qim::redact_url(url_text), std::nullopt,
                     url ? "not an https address" : url.error().cause);
  }
  ks::HttpExchange exchange;
  exchange.method = "GET";
  exchange.url = url->text();
  exchange.headers = {{"Accept", "*/*"}};
  std::string_view token = qim::trim_unicode_space(media.token);
  if (!token.empty()) {
    std::string name = header_or_default(media.token_header);
    if (!is_sendable_media_header(name) || ks::has_line_break_or_nul(token)) {
      return qim::fail("invalid CDN token header", std::nullopt,
                       "the header name must be a token that is not a connection or framing header, "
                       "and the value free of line breaks");
    }
    exchange.headers.emplace_back(name, std::string(token));
    exchange.origin_bound_headers.push_back(name);
    if (!ks::equals_ignore_ascii_case(name, "X-Media-Token")) {
      exchange.headers.emplace_back("X-Media-Token", std::string(token));
      exchange.origin_bound_headers.push_back("X-Media-Token");
    }
  }
  exchange.timeout = std::chrono::seconds(600);
  exchange.max_redirects = kMaxRedirects;
  exchange.max_body_bytes = kMaxMediaBytes;
  auto services = ks::runtime_services();
  if (!services || !services->network) {
    return qim::fail("QIM runtime network service is unavailable");
  }
  auto reply = services->network->get(exchange);
  if (!reply) {
    return qim::fail("CDN GET failed for " + qim::redact_url(url_text), std::nullopt,
                     reply.error().message);
  }
  if (reply->status < 200 || reply->status > 299) {
    return qim::fail("CDN GET returned HTTP " + std::to_string(reply->status));
  }
  if (reply->body.empty()) return qim::fail("CDN GET returned no bytes");
  return std::move(reply->body);
}

std::string media_cache_key(const std::string& url, const std::string& token,
                            const std::string& header_name) {
  std::string_view u = qim::trim_unicode_space(url);
  if (u.empty()) return {};
  std::string header = ks::ascii_lower(qim::trim_unicode_space(header_name));
  if (header.empty()) header = kDefaultTokenHeader;
  return std::string(u) + "|" + std::string(qim::trim_unicode_space(token)) + "|" + header;
}

std::optional<std::string> media_cache_lookup(const std::string& url, const std::string& token,
                                              const std::string& header_name) {
  std::string key = media_cache_key(url, token, header_name);
  if (key.empty()) return std::nullopt;
  auto guard = kc::client_state_lock();
  for (const auto& entry : guard->media_cache) {
    if (media_cache_key(entry.url, entry.token, entry.header_name) == key) return entry.bytes;
  }
  return std::nullopt;
}

std::optional<std::string> profile_media_fetch_cached(const MediaRef& media) {
  if (ks::is_blank(media.url)) return std::nullopt;
  if (auto hit = media_cache_lookup(media.url, media.token, media.token_header)) return hit;
  auto bytes = cdn_get(media);
  if (!bytes) return std::nullopt;
  std::string key = media_cache_key(media.url, media.token, media.token_header);
  if (!bytes->empty() && !key.empty()) {
    auto guard = kc::client_state_lock();
    auto& cache = guard->media_cache;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
      if (media_cache_key(it->url, it->token, it->header_name) == key) {
        cache.erase(it);
        break;
      }
    }
    cache.push_front(kc::MediaCacheEntry{media.url, media.token,
                                         ks::ascii_lower(qim::trim_unicode_space(media.token_header)),
                                         *bytes});
    while (cache.size() > kMediaCacheEntries) cache.pop_back();
  }
  return std::move(*bytes);
}

}  // namespace qim_app_shared::media_cdn
