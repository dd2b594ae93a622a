/*
 * Measures a one-line label at its own size and returns it unchanged when it fits. Otherwise
 * fit_label_line tries smaller fonts and hands the text to cut_label_line once the floor size is
 * too wide as well. Both go through fits_line, so shrinking and cutting share one tolerance.
 */
#include "vantrel_widgets/vantrelText/fitted_label.h"

#include <algorithm>

#include "vantrel_controller/display_list/display_list.h"

namespace qim::vantrel_widgets {

namespace {

// Shaping rounds to a quarter pixel: a label that far over still fits.
bool fits_line(std::string_view text, float room_px, float font_px, float line_px, const TextStyleBytes& style) {
  constexpr float kRounding = 0.25f;
  return text_line_width(text, font_px, line_px, style) <= room_px + kRounding;
}

}  // namespace

std::string cut_label_line(std::string_view text, float room_px, float font_px, float line_px,
                           const TextStyleBytes& style, std::string_view mark) {
  // ellipsize appends the mark to whatever it is given, so text that fits, or is empty, has to
  // return before it.
  if (text.empty() || fits_line(text, room_px, font_px, line_px, style)) return std::string(text);
  return ellipsize(text, [&](const std::string& t) { return fits_line(t, room_px, font_px, line_px, style); }, mark);
}

FittedLabel fit_label_line(std::string_view text, float room_px, float font_px, float line_px,
                           const TextStyleBytes& style) {
  const auto fits = [&](std::string_view t, float font, float line) {
    return fits_line(t, room_px, font, line, style);
  };
  if (text.empty() || fits(text, font_px, line_px)) return {std::string(text), font_px, line_px};
  // Half a pixel a step, the floor itself last.
  const float floor_px = quarter_pixel(font_px * kLabelShrinkFloor);
  // From 14 px the sizes tried are 13.5, 13, 12.5, 12, 11.5 and then the floor.
  for (float font = font_px - 0.5f;; font -= 0.5f) {
    const float size = std::max(quarter_pixel(font), floor_px);
    // Scaled from the original pair on each pass, so rounding does not build up.
    const float line = quarter_pixel(line_px * size / font_px);
    if (fits(text, size, line)) return {std::string(text), size, line};
    if (size <= floor_px) break;
  }
  const float line = quarter_pixel(line_px * floor_px / font_px);
  return {cut_label_line(text, room_px, floor_px, line, style), floor_px, line};
}

}  // namespace qim::vantrel_widgets
