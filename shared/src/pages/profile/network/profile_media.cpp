#include "pages/profile/network/profile_media.h"

#include "media_cdn/media_fetch.h"

namespace qim_app_shared::pages::profile {

qim::Result<std::string> profile_media_get(const ProfileImageSource& source) {
  return media_cdn::cdn_get(media_cdn::MediaRef{source.url, source.token, source.token_header});
}

}  // namespace qim_app_shared::pages::profile
