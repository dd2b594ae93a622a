#pragma once
// Reading the profile service's answers about the own profile: the whole
// profile, the dedicated picture and banner answers, pushed picture changes,
// and the basic and small-picture answers the session keeps for the
// drawer's header. Pure functions.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/kdSockets/robj.h"
#include "core/user_profile/profile_image_source.h"

namespace qim_app_shared::core::user_profile {

using Texts = std::vector<std::string>;

enum class ProfileImageKind : std::uint8_t { Picture = 0, Banner = 1 };

/// The profile's public texts; one the service leaves out (or sends as the
/// absent mark "|#|") is empty.
struct OwnProfileTexts {
  std::string display_name, headline, public_email, telephone, website, extra_text;
  bool operator==(const OwnProfileTexts&) const = default;
};

/// The own profile as the whole-profile answer describes it.
struct OwnProfile {
  OwnProfileTexts texts;
  std::string description;
  std::optional<ProfileImageSource> picture, banner;
  BannerAnchor banner_anchor = kCentreAnchor;
  /// The basic answer the session keeps for the header, as the service
  /// would give it.
  kd_sockets::RObj basic_answer;
};

/// A decimal number, 0.5 when absent or unreadable.
float anchor_value(const Texts& list, std::size_t i);
/// (x, y) from entries 0 and 1, each 0.5 when absent or unreadable.
BannerAnchor banner_anchor_from_list(const Texts& list);

/// The profile a whole-profile success answer describes.
OwnProfile own_profile_decode(const kd_sockets::RObj& all);

/// The texts of a kept basic answer; none when it is no such answer.
std::optional<OwnProfileTexts> basic_answer_texts(const kd_sockets::RObj& basic);
/// The confirmed name and handle into a kept basic answer's name entries.
void basic_answer_apply_identity(kd_sockets::RObj& basic, const std::string& handle, const std::string& display_name);
/// Saved public texts (not the name) into a kept basic answer.
void basic_answer_apply_texts(kd_sockets::RObj& basic, const OwnProfileTexts& texts);

/// The source a picture answer names (the own picture or the kept small
/// picture): none when it is not a success or names no address.
std::optional<ProfileImageSource> picture_source_decode(const kd_sockets::RObj& reply);
struct BannerImage {
  ProfileImageSource source;
  BannerAnchor anchor = kCentreAnchor;
};
/// The source and anchor a banner success answer names.
std::optional<BannerImage> banner_source_decode(const kd_sockets::RObj& reply);
/// The source of a kept small-picture answer; none when it is no such answer.
std::optional<ProfileImageSource> small_picture_source(const kd_sockets::RObj& answer);

/// A pushed picture or banner change: its address, and the token and header
/// that come with it; a banner push's texts are its anchor, never a token.
std::optional<ProfileImageSource> image_source_from_push(const kd_sockets::RObj& push, ProfileImageKind kind);
/// A pushed change of the own picture or banner.
struct ProfileMediaPush {
  ProfileImageKind kind = ProfileImageKind::Picture;
  bool deleted = false;
  /// A new image's source; none when the push named no address.
  std::optional<ProfileImageSource> source;
  /// A new banner's anchor.
  BannerAnchor anchor = kCentreAnchor;
};
/// The change a successful picture or banner push tells; none for any other
/// message.
std::optional<ProfileMediaPush> profile_media_push_decode(const kd_sockets::RObj& push);

/// A pushed small picture's source; none when it names no address.
std::optional<ProfileImageSource> small_picture_source_from_push(const kd_sockets::RObj& push);
/// The small-picture answer the session keeps, for `source`.
kd_sockets::RObj small_picture_answer(const ProfileImageSource& source);
/// A pushed small picture as the small-picture answer the session keeps.
std::optional<kd_sockets::RObj> small_picture_reply_from_push(const kd_sockets::RObj& push);

}  // namespace qim_app_shared::core::user_profile
