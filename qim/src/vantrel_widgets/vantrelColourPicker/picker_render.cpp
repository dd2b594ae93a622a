// Drawing of the colour picker: card, preview, texts, palette or editor,
// recent colours and the toggle.

#include <algorithm>

#include "vantrel_colour/hex_colour.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/painting/image_paint.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelColourPicker/vantrel_colour_picker.h"
#include "vantrel_widgets/vantrelIcon/icon_image.h"
#include "vantrel_widgets/vantrelText/text_request.h"

namespace qim::vantrel_widgets::vantrel_colour_picker {
namespace {

constexpr float kHexFont = 17.0f, kComponentFont = 13.0f, kComponentLine = 17.0f;
constexpr float kEditIcon = 14.0f, kEditSpacing = 4.0f;
constexpr float kRingInset = 3.0f;

// Uses the same arithmetic as toggle_rect, so the toggle is drawn where presses are tested. A box
// at y = 16 with height 36 gets its centre 34 px below the top edge.
Rect box_rect(const PickerBox& b, const Rect& local, const LayoutContext& ctx) {
  return Rect{local.min_x() + ctx.px_to_units_x(b.x + b.width / 2), local.max_y() - ctx.px_to_units_y(b.y + b.height / 2),
              ctx.px_to_units_x(b.width), ctx.px_to_units_y(b.height)};
}

// Drawing colours are linear while the picker stores sRGB bytes, so a byte of 128 becomes about
// 0.216 rather than 0.5.
Rgba linear(const RgbBytes& rgb) {
  return {vantrel_colour::srgb_to_linear(rgb[0] / 255.0f), vantrel_colour::srgb_to_linear(rgb[1] / 255.0f),
          vantrel_colour::srgb_to_linear(rgb[2] / 255.0f), 1.0f};
}

void paint_image(DisplayList& out, const std::shared_ptr<const vantrel_image::RgbaImage>& image, const Rect& rect) {
  if (!image) return;  // not made this frame; tried again at the next render
  ImageRecord record;
  record.image = image;
  display_list_append(out, image_display_list(record, rect));
}

void paint_text(DisplayList& out, const std::string& text, const PickerBox& box, float font, float line,
                std::uint32_t colour, const Rect& local, const LayoutContext& ctx) {
  const Rect r = box_rect(box, local, ctx);
  // Font and line height come in logical px and are scaled here for the display.
  paint_text_layout(out, text_run(text, r, text_px(font, ctx.scale), text_px(line, ctx.scale), colour), std::nullopt);
}

/// A marker bar of `width` × `height` logical px centred on (x, y) in layout px.
void paint_marker(DisplayList& out, float x, float y, float width, float height, const Rgba& colour, const Rect& local,
                  const LayoutContext& ctx) {
  push_quad(out, box_rect(PickerBox{x - width / 2, y - height / 2, width, height}, local, ctx), colour);
}

// A dark edge around a white core keeps the markers readable on light and dark colours alike.
constexpr Rgba kMarkerOuter{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Rgba kMarkerInner{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

void VantrelColourPicker::paint_swatches(DisplayList& out, const std::vector<RgbBytes>& colours,
                                         const std::vector<PickerBox>& boxes, const Rect& local,
                                         const LayoutContext& ctx) const {
  // Stops at the shorter list, so an empty set of boxes, as when no grid fits, draws nothing.
  for (std::size_t i = 0; i < boxes.size() && i < colours.size(); ++i) {
    paint_surface(out, box_rect(boxes[i], local, ctx), ctx, linear(colours[i]), swatch_style);
    // Compares by colour rather than by index, so duplicates are ringed together, and a colour in
    // both the palette and the recent row is ringed in both.
    if (colours[i] != m_colour) continue;
    const PickerBox& b = boxes[i];
    // Grown by 3 on each side: a swatch of 24 gets a ring of 30 that leaves the colour itself
    // uncovered.
    const PickerBox ring{b.x - kRingInset, b.y - kRingInset, b.width + 2 * kRingInset, b.height + 2 * kRingInset};
    paint_surface_border(out, box_rect(ring, local, ctx), ctx, selection_style);
  }
}

// Draws the images first and the markers over them. Positions come from m_hsv rather than from the
// RGB colour, since a grey or black RGB value cannot tell which hue the marker should show.
void VantrelColourPicker::paint_editor(DisplayList& out, const ColourPickerLayout& l, const Rect& local,
                                       const LayoutContext& ctx) {
  const EditorImages images = editor_images(m_images, m_hsv.hue, m_hsv.saturation, m_hsv.value);
  paint_image(out, images.square, box_rect(l.main, local, ctx));
  paint_image(out, images.hue, box_rect(l.bars[0], local, ctx));
  paint_image(out, images.saturation, box_rect(l.bars[1], local, ctx));
  paint_image(out, images.value, box_rect(l.bars[2], local, ctx));

  const float side = l.main.width;
  // Matches square_image_pixels: saturation to the right, value upwards. With a side of 220,
  // saturation 0.25 and value 0.75 put the cross 55 right of and 55 below the top-left corner.
  const float cx = l.main.x + m_hsv.saturation * side, cy = l.main.y + (1.0f - m_hsv.value) * side;
  // Both dark arms come before the white ones; a dark arm drawn later would cut through the white
  // cross. The white arms are 2 shorter and thinner, which leaves a dark edge of 1 around them.
  paint_marker(out, cx, cy, 18, 4, kMarkerOuter, local, ctx);
  paint_marker(out, cx, cy, 4, 18, kMarkerOuter, local, ctx);
  paint_marker(out, cx, cy, 16, 2, kMarkerInner, local, ctx);
  paint_marker(out, cx, cy, 2, 16, kMarkerInner, local, ctx);
  // Fractions from the top, in the order of l.bars. Hue grows downwards, so 90 degrees sits at
  // 0.25, while saturation and value are turned over because their bars begin with 1.
  const float along[3] = {m_hsv.hue / 360.0f, 1.0f - m_hsv.saturation, 1.0f - m_hsv.value};
  for (int i = 0; i < 3; ++i) {
    const PickerBox& bar = l.bars[i];
    const float x = bar.x + bar.width / 2, y = bar.y + std::clamp(along[i], 0.0f, 1.0f) * bar.height;
    // The marker sticks out 2 on either side of the bar, and the white core leaves 2 of dark above
    // and below.
    paint_marker(out, x, y, bar.width + 4, 8, kMarkerOuter, local, ctx);
    paint_marker(out, x, y, bar.width + 4, 4, kMarkerInner, local, ctx);
  }
}

// Builds the layout from the same shape and size as locate does, so the parts are drawn where the
// pointer handlers look for them. Later parts paint over earlier ones, starting with the card.
void VantrelColourPicker::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  const float W = ctx.units_to_px_x(local.width), H = ctx.units_to_px_y(local.height);
  const PickerShape s = shape(W, H);
  const ColourPickerLayout l = colour_picker_layout(s);

  if (panel_style.fill) paint_surface(out, local, ctx, *panel_style.fill, panel_style.decoration);
  paint_surface(out, box_rect(l.preview, local, ctx), ctx, linear(m_colour), preview_style);

  const std::string hex = hex_text(m_colour);
  float font = kHexFont;
  PickerBox hex_box = l.hex_text;
  // A tappable hex text shares its box with an edit icon, so the text is measured and, if need be,
  // shrunk to leave room for it.
  if (on_hex_tap) {
    // Measured at display scale and divided back, so that it compares with the logical px of the
    // layout.
    const float measured = text_line_width(hex, text_px(kHexFont, ctx.scale), text_px(kHexFont * 1.2f, ctx.scale), {}) /
                           ctx.scale;
    const float icon = std::min({kEditIcon, 22.0f, l.hex_text.width});
    const float room = std::max(l.hex_text.width - icon - kEditSpacing, 0.0f);
    // In a box of 60 the icon and spacing leave 42, so a text measured at 70 drops from 17 to
    // 10.2. With no room left the font stops at 1 instead of 0.
    if (measured > room && measured > 0.0f) font = std::clamp(kHexFont * room / measured, 1.0f, kHexFont);
    const float shown = measured * font / kHexFont;
    hex_box.width = room;
    if (const vantrel_icon::IconSource* edit = vantrel_icon::icon_catalog_find("edit"); edit && icon > 0.0f) {
      // Follows the end of the text as drawn: with a width of 42 shown, the icon starts at 76 + 42
      // + 4 = 122 and ends at 136, the edge of that box of 60.
      const PickerBox icon_box{l.hex_text.x + std::min(shown, room) + kEditSpacing, l.hex_text.y + (22.0f - icon) / 2,
                               icon, icon};
      display_list_append(out, prepare_icon_image(IconRequest{edit, icon, text_colour}, box_rect(icon_box, local, ctx),
                                                  ctx, "qim::vantrel_widgets::vantrel_colour_picker"));
    }
  }
  paint_text(out, hex, hex_box, font, font + 4.0f, text_colour, local, ctx);
  paint_text(out, component_text(m_colour), l.component_text, kComponentFont, kComponentLine, text_colour, local, ctx);

  if (mode == ColourPickerMode::Palette) {
    paint_swatches(out, palette, colour_swatch_boxes(s, l, false), local, ctx);
  } else {
    paint_editor(out, l, local, ctx);
  }
  // Drawn in both modes, below the palette or the editor.
  if (!m_recent.empty()) paint_swatches(out, m_recent, colour_swatch_boxes(s, l, true), local, ctx);
  if (l.toggle) paint_inner_widget(&toggle, out, box_rect(*l.toggle, local, ctx), ctx);
}

}  // namespace qim::vantrel_widgets::vantrel_colour_picker
