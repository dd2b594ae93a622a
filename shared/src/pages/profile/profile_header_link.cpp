/*
 * Writes the own profile into the header's store and its images into the picture cache, under the
 * user the header is signed in as. Loaded profiles and single image changes both end in
 * store_media, which updates the stored record, the shown name and both cache keys together.
 * Without a signed-in header user nothing is stored.
 */
#include "pages/profile/profile_header_link.h"

#include "core/kdSockets/text_util.h"
#include "pages/profile/profile_picture_cache.h"

namespace qim_app_shared::pages::profile {

namespace ks = core::kd_sockets;

namespace {

std::optional<std::string> header_user(ProfileHandles& handles) {
  auto header = handles.header->header_snapshot();
  if (!header || !header->signed_in()) return std::nullopt;
  return header->credentials[2];
}

void store_media(ProfileHandles& handles, const std::string& user, LoadedProfile stored,
                 std::optional<std::string> picture_bytes, std::optional<std::string> banner_bytes,
                 SharedImage picture_image, SharedImage banner_image) {
  if (ks::is_blank(user)) return;
  std::optional<core::kd_core::CachedProfile> named;
  // The name is copied out before the profile is moved into the store. Without a public identity
  // the header keeps the name it already shows.
  if (const auto& id = stored.rows.public_identity) {
    named = core::kd_core::CachedProfile{user, id->display_name, id->handle};
  }
  handles.stored->set(HeaderStoredProfile{user, std::move(stored)});
  if (named) handles.header->set_cached_profile(std::move(named));
  handles.header->with_pictures([&](PictureCache& cache) {
    const auto store = [&](const std::string& key, std::optional<std::string>& bytes, SharedImage& image,
                           ProfileImageKind kind) {
      // Absent and empty bytes both remove the key, so a caller must pass the bytes of every image
      // it wants to keep.
      if (bytes && !bytes->empty()) {
        picture_cache_store(cache, key, std::move(*bytes), image_bound(kind), std::move(image));
      } else {
        picture_cache_remove(cache, key);
      }
    };
    store(profile_picture_key(user), picture_bytes, picture_image, ProfileImageKind::Picture);
    store(profile_banner_key(user), banner_bytes, banner_image, ProfileImageKind::Banner);
  });
}

}  // namespace

std::optional<LoadedProfile> header_profile_for_user(ProfileHandles& handles) {
  auto user = header_user(handles);
  if (!user) return std::nullopt;
  auto stored = handles.stored->get();
  // After an account switch the store may still hold the previous user's profile, which must not
  // be returned.
  if (!stored || stored->user_id != *user) return std::nullopt;
  return std::move(stored->profile);
}

void profile_header_apply(ProfileHandles& handles, const LoadedProfile& profile) {
  auto user = header_user(handles);
  if (!user) return;
  // Bytes and images are stripped from this copy because the store keeps none; they are passed
  // separately for the cache.
  LoadedProfile stored = profile;
  stored.picture_bytes.reset();
  stored.banner_bytes.reset();
  stored.picture_image.reset();
  stored.banner_image.reset();
  store_media(handles, *user, std::move(stored), profile.picture_bytes, profile.banner_bytes, profile.picture_image,
              profile.banner_image);
}

bool header_apply_image_change(ProfileHandles& handles, ProfileImageKind kind,
                               std::optional<ProfileImageSource> source, BannerAnchor anchor) {
  auto user = header_user(handles);
  if (!user) return false;
  LoadedProfile stored = header_profile_for_user(handles).value_or(LoadedProfile{});
  std::optional<std::string> picture, banner;
  // Both images are read back because store_media rewrites both keys. On a banner change the
  // banner bytes are then reset, which removes its key, while the picture's bytes are stored again
  // unchanged.
  handles.header->with_pictures([&](PictureCache& cache) {
    picture = core::kd_core::picture_cache_get(cache, profile_picture_key(*user));
    banner = core::kd_core::picture_cache_get(cache, profile_banner_key(*user));
  });
  if (kind == ProfileImageKind::Banner) {
    stored.banner_source = std::move(source);
    stored.banner_anchor = anchor;
    banner.reset();
  } else {
    stored.picture_source = std::move(source);
    picture.reset();
  }
  store_media(handles, *user, std::move(stored), std::move(picture), std::move(banner), nullptr, nullptr);
  return true;
}

}  // namespace qim_app_shared::pages::profile
