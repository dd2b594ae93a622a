#include "media_cdn/media_address.h"

#include "core/kdSockets/backend_config.h"

namespace qim_app_shared::media_cdn {

namespace ks = core::kd_sockets;

bool is_allowed_media_address(const ks::Url& url) {
  if (url.scheme == "https") return true;
  if (url.scheme != "http" || !url.is_loopback() || url.authority.find('@') != std::string::npos) return false;
  auto base = ks::parse_url(ks::backend_config()->base_url);
  return base && base->scheme == "http" && base->is_loopback() && base->authority == url.authority;
}

}  // namespace qim_app_shared::media_cdn
