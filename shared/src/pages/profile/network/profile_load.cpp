#include "pages/profile/network/profile_load.h"

#include <future>

#include "base/log.h"
#include "core/kdSockets/replies.h"
#include "core/kdCore/request/kd_request.h"
#include "core/kdSockets/text_util.h"
#include "languages/translate.h"
#include "languages/ui_text.h"
#include "pages/profile/network/profile_media.h"
#include "pages/profile/profile_picture_cache.h"
#include "pages/profile/profile_replies.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::profile {

namespace ks = core::kd_sockets;
namespace kc = core::kd_core;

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

qim::Result<LoadedProfile> load(const kc::SessionSnapshot& session) {
  auto all_f = std::async(std::launch::async, [&] { return ks::kd_request(session, RObj{}, "API_ProfileAll"); });
  auto identity_f = std::async(std::launch::async, [&] { return core::public_identity::public_identity_get(session); });
  auto small_f = std::async(std::launch::async, [&] { return ks::kd_request(session, RObj{}, "API_ProfileSmallPic"); });
  auto all = all_f.get();
  auto identity = identity_f.get();
  auto small = small_f.get();
  if (!all) return tl::unexpected(all.error());
  if (all->req != "API_ProfileAll" || all->p1 != "Success") {
    return qim::fail("API_ProfileAll failed: " + ks::robj_failure_text(*all, "Profile request failed."));
  }
  if (!identity) return tl::unexpected(identity.error());
  LoadedProfile profile = loaded_profile_from_all(*all);
  if (small && small->req == "API_ProfileSmallPic" && small->p1 == "Success") profile.small_picture_reply = *small;
  loaded_profile_apply_identity(profile, *identity);

  if (profile.picture_source) {
    fetch_into(*profile.picture_source, ProfileImageKind::Picture, profile.picture_bytes, profile.picture_image,
               "API_ProfileAll");
  }
  if (profile.banner_source) {
    fetch_into(*profile.banner_source, ProfileImageKind::Banner, profile.banner_bytes, profile.banner_image,
               "API_ProfileAll");
  }
  if (!profile.picture_bytes) {
    auto reply = ks::kd_request(session, RObj{}, "API_ProfilePic");
    if (!reply) return tl::unexpected(reply.error());
    if (reply->req != "API_ProfilePic") return qim::fail("API_ProfilePic failed: unexpected response " + reply->req);
    if (auto source = picture_source_from_reply(*reply)) {
      if (fetch_into(*source, ProfileImageKind::Picture, profile.picture_bytes, profile.picture_image,
                     "API_ProfilePic")) {
        profile.picture_source = std::move(*source);
      }
    }
  }
  if (!profile.banner_bytes) {
    auto reply = ks::kd_request(session, RObj{}, "API_ProfileBanner");
    if (!reply) return tl::unexpected(reply.error());
    if (reply->req != "API_ProfileBanner") {
      return qim::fail("API_ProfileBanner failed: unexpected response " + reply->req);
    }
    if (auto found = banner_source_from_reply(*reply)) {
      if (fetch_into(found->first, ProfileImageKind::Banner, profile.banner_bytes, profile.banner_image,
                     "API_ProfileBanner")) {
        profile.banner_source = std::move(found->first);
        profile.banner_anchor = found->second;
      }
    }
  }
  return profile;
}

}  // namespace

ProfileTaskResult profile_load(const kc::SessionSnapshot& session) {
  auto loaded = load(session);
  if (!loaded) return {session.user_uuid, Failed{loaded.error().message}};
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
