/*
 * Stacks the cropper's rows upwards from the bottom edge: footer buttons, filter strip, then the
 * zoom and rotation rows, with the stage taking the height that is left. A row that is switched
 * off leaves its space to what lies above it. The result depends on the arguments alone, so it can
 * be recomputed at each size change.
 */
#include "vantrel_widgets/vantrelImageCropper/state/cropper_layout.h"

#include <algorithm>

namespace qim::vantrel_widgets::vantrel_image_cropper {

namespace {
constexpr float kStripHeight = 92, kChipPitch = 78, kChipWidth = 72;
}

CropperLayout compute_cropper_layout(const ImageCropperConfig& config, float width, float height, bool tools) {
  CropperLayout l;
  const float w = std::max(width, 100.0f), h = height;
  const bool footer = config.show_cancel || config.show_ok;
  const float button_top = footer ? std::max(h - 36, 0.0f) : h;
  const float above_footer = footer ? button_top - 16 : h;
  const bool strip = tools && config.filters_enabled && config.filter_strip_enabled;
  const float strip_top = above_footer - kStripHeight;
  // The bottom edge of the zoom and rotation rows. At 720 x 640 with footer, tools and strip,
  // button_top is 604, above_footer 588, strip_top 496 and this 488, which leaves a stage 392
  // high.
  const float b = strip ? strip_top - 8 : above_footer;

  float stage_height = std::max(above_footer, 96.0f);
  if (tools) {
    l.rotation_panel = {0, b - 88, w, 52};
    l.angle_readout = {w - 44, b - 82, 44, 12};
    l.lock_button = {w - 36, b - 68, 28, 28};
    l.rotation_ruler = {18, b - 83, std::max(w - 72, 180.0f), 36};
    l.zoom_out_button = {0, b - 28, 28, 28};
    l.zoom_in_button = {w - 28, b - 28, 28, 28};
    l.zoom_slider = {41, b - 19, std::max(w - 82, 40.0f), 14};
    stage_height = std::max(b - 96, 96.0f);
  }
  if (strip) {
    l.filter_strip = {0, strip_top, w, kStripHeight};
    // Unscrolled positions: nine chips span 8 * 78 + 72 = 696 px, so in a narrower strip the last
    // ones lie past its right edge.
    for (int i = 0; i < 9; ++i) {
      l.filter_chips[i] = {kChipPitch * i, strip_top, kChipWidth, kStripHeight};
      l.chip_thumbnails[i] = {5 + kChipPitch * i, strip_top, 62, 62};
      l.chip_labels[i] = {kChipPitch * i, strip_top + 68, kChipWidth, 20};
    }
  }
  l.stage = {0, 0, w, stage_height};
  l.image_viewport = {6, 6, std::max(w - 12, 0.0f), std::max(stage_height - 12, 0.0f)};
  // The order follows CropperControl's first six values. Slots are filled even for hidden
  // controls, so readers must check the show flags below.
  l.control_slots = {{{CropperControl::Select, {10, 10, 32, 32}},
                      {CropperControl::Reset, {10, 50, 32, 32}},
                      {CropperControl::Snap, {10, 90, 32, 32}},
                      {CropperControl::Fill, {10, 130, 32, 32}},
                      {CropperControl::Cancel, {w - 188, button_top, 90, 36}},
                      {CropperControl::Ok, {w - 90, button_top, 90, 36}}}};
  l.show_select = config.show_select;
  l.show_edit_tools = config.show_edit_tools;
  l.show_cancel = config.show_cancel;
  l.show_ok = config.show_ok;
  return l;
}

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
