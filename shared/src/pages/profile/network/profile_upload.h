#pragma once
// Uploading one cropped picture or banner: the service hands out a signed
// upload address for the kind (the banner's anchor travels with the
// request), then the JPEG bytes go there in one PUT. Blocking: runs on the
// profile task's worker.

#include <string>

#include "core/kdCore/signed_in_session.h"
#include "pages/profile/profile_state.h"

namespace qim_app_shared::pages::profile {

inline constexpr const char* kProfileLogTarget = "qim_app_shared::pages::profile";

struct PictureUploadRequest {
  core::kd_core::SessionSnapshot session;
  std::string bytes;  // the encoded JPEG
  BannerAnchor anchor = kCentreAnchor;
  ProfileImageKind kind = ProfileImageKind::Picture;
};

/// "Avatar" or "Banner", as log lines name the kind.
const char* profile_image_kind_log_name(ProfileImageKind kind);
/// "(x,y)" with four decimals each.
std::string anchor_log_text(BannerAnchor anchor);
/// An address the bytes may go to: https, or http to a loopback host only
/// while the services themselves are reached on a loopback host.
qim::Result<void> signed_upload_url_allowed(const std::string& url, const std::string& service_base);

/// `ImageUploaded` for the kind, or `Failed` with the text to show.
ProfileTaskResult profile_upload_picture(const PictureUploadRequest& request);

}  // namespace qim_app_shared::pages::profile
