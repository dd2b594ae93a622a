/*
 * Builds the cropper's settings for one image kind and converts the theme colour they need into
 * bytes; neither function keeps any state.
 */
#include "pages/profile/picture_editor/picture_editor_config.h"

#include <algorithm>
#include <cmath>

namespace qim_app_shared::pages::profile {

namespace vic = qim::vantrel_widgets::vantrel_image_cropper;

vic::Rgba8 accent_rgba8(const qim::vantrel_theme::Rgba& colour) {
  vic::Rgba8 out{};
  for (std::size_t i = 0; i < 4; ++i) {
    const float c = colour[i];
    // Above 1.0 the channel is 255 at once and below 0 it becomes 0; 0.5 gives 127.5, which rounds
    // to 128.
    out[i] = c > 1.0f ? 255 : std::uint8_t(std::min(255.0f, std::round(std::max(c, 0.0f) * 255.0f)));
  }
  return out;
}

vic::ImageCropperConfig picture_editor_config(ProfileImageKind kind, std::string title) {
  const bool banner = kind == ProfileImageKind::Banner;
  vic::ImageCropperConfig config;
  config.title = std::move(title);
  config.selection_preview_min_width = 500.0f;
  // Equal ends leave one ratio, and it must match the output size below: 1800 / 600 is 3, 800 /
  // 800 is 1.
  config.aspect_range = banner ? std::pair{3.0f, 3.0f} : std::pair{1.0f, 1.0f};
  config.output_size = banner ? std::pair{1800u, 600u} : std::pair{800u, 800u};
  config.show_cancel = false;
  config.show_ok = false;
  config.aspect_locked = true;
  config.anchor_enabled = banner;
  config.output_png = false;
  config.output_resize_fit = true;
  config.fill_colour = accent_rgba8(qim::vantrel_theme::theme().background);
  config.jpeg_quality = 95;
  return config;
}

}  // namespace qim_app_shared::pages::profile
