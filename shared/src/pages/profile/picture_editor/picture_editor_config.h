#pragma once
// The cropper as the picture editor sets it up: square 800 × 800 for the
// picture, 3:1 at 1800 × 600 with a draggable anchor for the banner, JPEG
// at quality 95, accented with the theme's background colour.

#include "pages/profile/profile_state.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_types.h"

namespace qim_app_shared::pages::profile {

/// A theme colour as 8-bit RGBA (each channel clamped to 0..1, then rounded).
qim::vantrel_widgets::vantrel_image_cropper::Rgba8 accent_rgba8(const qim::vantrel_theme::Rgba& colour);
qim::vantrel_widgets::vantrel_image_cropper::ImageCropperConfig picture_editor_config(ProfileImageKind kind,
                                                                                      std::string title);

}  // namespace qim_app_shared::pages::profile
