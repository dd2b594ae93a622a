#pragma once
// The own profile's operations at the profile service: reading the whole
// profile, the small picture, the picture and the banner; deleting an image;
// asking where to upload one; saving the public texts and the description.
// Each fails with its cause (service_error.h). Blocking.

#include <optional>
#include <string>

#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/service_error.h"
#include "core/user_profile/kept_answers.h"
#include "core/user_profile/own_profile_replies.h"

namespace qim_app_shared::core::user_profile {

/// The service's code for an edit made over an older copy of the profile.
inline constexpr const char* kStaleBasicProfileCode = "219850";

kd_sockets::ServiceResult<OwnProfile> user_profile_own(const kd_core::SessionSnapshot& session);
/// The small-picture answer to keep; none when the service gave no success.
std::optional<KeptSmallPicture> user_profile_small_picture_answer(const kd_core::SessionSnapshot& session);
/// The picture's source; none when the service names none (or refuses).
kd_sockets::ServiceResult<std::optional<ProfileImageSource>> user_profile_picture(
    const kd_core::SessionSnapshot& session);
/// The banner's source and anchor; none when the service names none (or refuses).
kd_sockets::ServiceResult<std::optional<BannerImage>> user_profile_banner(const kd_core::SessionSnapshot& session);

kd_sockets::ServiceResult<void> user_profile_delete_image(const kd_core::SessionSnapshot& session,
                                                          ProfileImageKind kind);
/// The signed address to put the new image's bytes to (empty when the
/// service named none); a banner is sent with its anchor.
kd_sockets::ServiceResult<std::string> user_profile_upload_address(const kd_core::SessionSnapshot& session,
                                                                   ProfileImageKind kind, BannerAnchor anchor);
/// A banner anchor coordinate as sent: the shortest plain decimal that
/// reads back as `value`.
std::string banner_anchor_text(float value);
/// The operation's name, for the log.
const char* user_profile_upload_log_name(ProfileImageKind kind);

/// Saves the public texts other than the name over the service's current
/// copy, once more when that copy changed in between.
kd_sockets::ServiceResult<void> user_profile_save_texts(const kd_core::SessionSnapshot& session,
                                                        const OwnProfileTexts& texts);
kd_sockets::ServiceResult<void> user_profile_save_description(const kd_core::SessionSnapshot& session,
                                                              const std::string& description);

}  // namespace qim_app_shared::core::user_profile
