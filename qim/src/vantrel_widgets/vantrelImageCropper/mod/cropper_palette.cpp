/*
 * Picks the cropper's colours from the theme and paints its boxes and text from rectangles in
 * widget pixels. The brightness of the theme's background selects either a fixed dark set or a
 * light set that mixes constants with theme colours. Boxes and plain text are first aligned to
 * physical pixels, while labels keep their exact place. Both text painters share one routine that
 * shrinks a line until it fits its box.
 */
#include "vantrel_widgets/vantrelImageCropper/mod/cropper_palette.h"

#include <algorithm>
#include <cmath>

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelText/text_request.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

namespace {

// Red takes the lowest byte, so the value does not depend on the machine's byte order.
std::uint32_t pack(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 | std::uint32_t(a) << 24;
}

// Rounds to a physical pixel and returns widget pixels: at scale 1.5, 10.2 becomes 15.3, then 15,
// then 10.
float snap(float v, float scale) { return std::round(v * scale) / scale; }

CropBox snapped(const CropBox& r, float scale) {
  // A thin line would round to nothing, so a positive size keeps at least one physical pixel. Zero
  // and negative sizes pass through unchanged, which lets the caller still see an empty box.
  const auto size = [scale](float v) { return v > 0 ? std::max(snap(v, scale), 1 / scale) : v; };
  return {snap(r.x, scale), snap(r.y, scale), size(r.width), size(r.height)};
}

// Huge and non-finite values are returned as they are.
float quarter(float v) { return std::isfinite(v) && v < 1e6f ? std::round(v * 4) / 4 : v; }

void paint_run(DisplayList& list, const WidgetSpace& space, const CropBox& rect, std::string text, float font_size,
               float line, std::uint32_t colour, std::uint32_t style) {
  const float scale = std::max(space.ctx.scale, 0.1f);
  float font_px = quarter(std::max(font_size * scale, 1.0f));
  // The line is never lower than the font; the shrinking below leaves it as it is.
  float line_px = std::max(quarter(std::max(line * scale, 1.0f)), font_px);
  std::array<std::uint8_t, 6> style_bytes{};
  style_bytes[kAlignByte] = 2;  // centred in its box
  // A name longer than its box ("High Contrast" under a 72 px chip) is drawn
  // smaller rather than cut: the boxes are fixed, the names are not ours.
  const float box_px = rect.width * scale;
  for (int step = 0; step < 8 && font_px > 1.0f; ++step) {
    // Measured again after each shrink, because the width need not follow the font size exactly.
    // The text must stay intact until this loop ends, as it is moved out afterwards.
    const float wide = text_line_width(text, font_px, line_px, style_bytes);
    if (!(wide > box_px) || !(box_px > 0)) break;
    // Rounds down to a quarter pixel so the result cannot grow past the fit: 12 px text measuring
    // 90 in a 72 px box gives 9.6, then 9.5.
    font_px = std::max(std::floor(font_px * box_px / wide * 4) / 4, 1.0f);
  }
  TextPrimitive run = text_run(std::move(text), space.to_units(rect), font_px, line_px, colour, style_bytes);
  run.style = style;
  paint_text_layout(list, std::move(run), std::nullopt);
}

}  // namespace

CropperPalette cropper_palette(const vantrel_theme::Theme& t) {
  // A plain average of the three channels; exactly 0.5 takes the light set.
  const float mean = (t.background[0] + t.background[1] + t.background[2]) / 3;
  if (mean < 0.5f) {
    // Both lists fill the struct by position, so a field added or moved in CropperPalette needs
    // the same change in each of them.
    return {{0.11f, 0.11f, 0.12f, 1},    {0.17f, 0.17f, 0.18f, 1}, {1, 1, 1, 0.16f}, {0.17f, 0.17f, 0.18f, 1},
            {0.23f, 0.23f, 0.24f, 1},    {1, 1, 1, 0.08f},        {1, 1, 1, 0.12f}, {1, 1, 1, 0.20f},
            {1, 1, 1, 0.24f},            {1, 1, 1, 0.28f},        {1, 1, 1, 0.95f}, {1, 1, 1, 0.24f},
            {1, 1, 1, 0.34f},            {1, 1, 1, 0.64f},        {1, 1, 1, 0.98f}, {1, 1, 1, 0.78f},
            {1, 1, 1, 0.58f},            {0.90f, 0.90f, 0.92f, 0.32f}, {0, 0, 0, 0.35f}, {1, 1, 1, 0.72f},
            pack(225, 225, 230, 220), pack(255, 255, 255, 255), pack(255, 255, 255, 145)};
  }
  return {{1, 1, 1, 1},
          t.surface_fill,
          t.surface_border,
          {0.93f, 0.94f, 0.95f, 1},
          {0.96f, 0.97f, 0.99f, 1},
          {0, 0, 0, 0.05f},
          t.control_hover_tint,
          t.control_pressed_tint,
          {0, 0, 0, 0.24f},
          {0, 0, 0, 0.20f},
          t.accent,
          {0, 0, 0, 0.16f},
          {0, 0, 0, 0.24f},
          {1, 1, 1, 0.78f},
          {0.02f, 0.03f, 0.04f, 0.95f},
          {0.02f, 0.03f, 0.04f, 0.72f},
          {0.02f, 0.03f, 0.04f, 0.50f},
          {1, 1, 1, 0.58f},
          {0, 0, 0, 0.12f},
          {0.10f, 0.14f, 0.20f, 0.72f},
          t.text_colour,
          t.emphasis_text_colour,
          pack(0, 0, 0, 178)};
}

void cropper_paint_rect(DisplayList& list, const WidgetSpace& space, const CropBox& rect, const Rgba& fill,
                        const Rgba& border, float border_width, float radius) {
  const CropBox r = snapped(rect, std::max(space.ctx.scale, 0.1f));
  // Written as negations so that a NaN size is skipped too.
  if (!(r.width > 0) || !(r.height > 0)) return;
  paint_surface(list, space.to_units(r), space.ctx, fill, WidgetDecoration::uniform(border, border_width, radius));
}

void cropper_paint_text(DisplayList& list, const WidgetSpace& space, const CropBox& rect, std::string text,
                        float font_size, std::uint32_t colour, std::uint32_t style) {
  // The line is 4 px taller than the font, so 8 px text fills a 12 px box.
  paint_run(list, space, snapped(rect, std::max(space.ctx.scale, 0.1f)), std::move(text), font_size, font_size + 4,
            colour, style);
}

void cropper_paint_label(DisplayList& list, const WidgetSpace& space, const CropBox& rect, std::string text,
                         float font_size, std::uint32_t colour, std::uint32_t style) {
  paint_run(list, space, rect, std::move(text), font_size, font_size + 5, colour, style);
}

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
