#pragma once
// The cropper's colours, built from the theme at every render, and the small
// painters for boxes and text in widget coordinates.

#include <cstdint>
#include <string>

#include "vantrel_theme/theme.h"
#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/vantrelImageCropper/mod/widget_space.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

using vantrel_theme::Rgba;

struct CropperPalette {
  Rgba screen_fill, stage_fill, surface_border, panel_fill, button_fill, round_button_fill, hover_fill, pressed_fill,
      stroke, card_outline, accent, track_fill, track_fill_low, knob_fill, tick_major, tick_medium, tick_minor,
      needle_fill, needle_border, zoom_glyph;
  std::uint32_t label_text = 0, text_selected = 0, text_scale = 0;  // packed RGBA8, red lowest
};

/// The dark column when the theme's background is darker than mid-grey.
CropperPalette cropper_palette(const vantrel_theme::Theme& theme);

/// A box: x and y on whole physical pixels, a positive size at least one.
void cropper_paint_rect(DisplayList& list, const WidgetSpace& space, const CropBox& rect, const Rgba& fill,
                        const Rgba& border, float border_width, float radius);
void cropper_paint_text(DisplayList& list, const WidgetSpace& space, const CropBox& rect, std::string text,
                        float font_size, std::uint32_t colour, std::uint32_t style);
/// As the text above with a taller line and no pixel snapping.
void cropper_paint_label(DisplayList& list, const WidgetSpace& space, const CropBox& rect, std::string text,
                         float font_size, std::uint32_t colour, std::uint32_t style);

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
