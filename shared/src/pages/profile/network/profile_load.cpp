#include "pages/profile/network/profile_load.h"

#include <future>

#include "base/log.h"
#include "core/user_profile/own_profile_service.h"
#include "languages/translate.h"
#include "languages/ui_text.h"
#include "pages/profile/network/profile_media.h"
#include "pages/profile/profile_picture_cache.h"
#include "pages/profile/profile_replies.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::profile {

namespace ks = core::kd_sockets;
namespace kc = core::kd_core;
namespace up = core::user_profile;

namespace {

// Downloads into the loaded profile; a failure is only a warning.
bool fetch_into(const ProfileImageSource& source, ProfileImageKind kind, std::optional<std::string>& bytes,
                SharedImage& image, const char* origin) {
  auto got = profile_media_get(source);
  if (!got) {
    qim::log::warn(kNetworkLogTarget, std::string("profile: ") +
                                         (kind == ProfileImageKind::Picture ? "profile picture" : "profile banner") +
                                         " download from " + origin + " failed: " + got.error().message);
    return false;
  }
  image = decode_profile_image(*got, image_bound(kind));
  bytes = std::move(*got);
  return true;
}

// The whole profile, the identity and the small picture at once; then each
// image the whole profile named, and the dedicated answer for one it did not.
tl::expected<LoadedProfile, Failed> load(const kc::SessionSnapshot& session) {
  auto all_f = std::async(std::launch::async, [&] { return up::user_profile_own(session); });
  auto identity_f = std::async(std::launch::async, [&] { return core::public_identity::public_identity_get(session); });
  auto small_f = std::async(std::launch::async, [&] { return up::user_profile_small_picture_answer(session); });
  auto all = all_f.get();
  auto identity = identity_f.get();
  auto small = small_f.get();
  if (!all) return tl::unexpected(Failed{{}, std::move(all.error())});
  if (!identity) return tl::unexpected(Failed{identity.error().message, std::nullopt});
  LoadedProfile profile = loaded_profile_from(std::move(*all));
  profile.small_picture_answer = std::move(small);
  loaded_profile_apply_identity(profile, *identity);

  if (profile.picture_source) {
    fetch_into(*profile.picture_source, ProfileImageKind::Picture, profile.picture_bytes, profile.picture_image,
               "the whole profile");
  }
  if (profile.banner_source) {
    fetch_into(*profile.banner_source, ProfileImageKind::Banner, profile.banner_bytes, profile.banner_image,
               "the whole profile");
  }
  if (!profile.picture_bytes) {
    auto source = up::user_profile_picture(session);
    if (!source) return tl::unexpected(Failed{{}, std::move(source.error())});
    if (*source && fetch_into(**source, ProfileImageKind::Picture, profile.picture_bytes, profile.picture_image,
                              "the picture answer")) {
      profile.picture_source = std::move(**source);
    }
  }
  if (!profile.banner_bytes) {
    auto banner = up::user_profile_banner(session);
    if (!banner) return tl::unexpected(Failed{{}, std::move(banner.error())});
    if (*banner && fetch_into((*banner)->source, ProfileImageKind::Banner, profile.banner_bytes, profile.banner_image,
                              "the banner answer")) {
      profile.banner_source = std::move((*banner)->source);
      profile.banner_anchor = (*banner)->anchor;
    }
  }
  return profile;
}

}  // namespace

ProfileTaskResult profile_load(const kc::SessionSnapshot& session) {
  auto loaded = load(session);
  if (!loaded) return {session.user_uuid, std::move(loaded.error())};
  return {session.user_uuid, std::move(*loaded)};
}

qim::Result<void> profile_start_load(const std::shared_ptr<ProfileTaskSlot>& slot,
                                     const kc::SessionSnapshot& session) {
  const auto language = languages::frame_language();
  return client_task::launch_task(
      slot, std::string(languages::translate(language, texts::profile::loading_profile)),
      [session]() -> client_task::TaskResult<ProfileTaskResult> { return profile_load(session); });
}

}  // namespace qim_app_shared::pages::profile
