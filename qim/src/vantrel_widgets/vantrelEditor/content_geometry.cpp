/*
 * Splits the editor's rectangle into gutter and text area. Paddings, gutter and gap are lengths in
 * px, while rectangles are a centre and a size in units where the viewport spans 2, so a length
 * becomes 2 * px / viewport size. rect_width_px and rect_height_px go the other way.
 */
#include "vantrel_widgets/vantrelEditor/content_geometry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {

float quarter_px(float x) {
  // Otherwise 13.3 becomes 13.25.
  if (!std::isfinite(x) || x >= 1'000'000.0f) return x;
  return std::round(x * 4.0f) / 4.0f;
}

std::size_t decimal_digits(std::size_t n) {
  std::size_t d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

float gutter_width_px(VantrelEditor& editor, float scale) {
  if (!editor.show_gutter) return 0.0f;
  const float number_px = quarter_px(std::max(editor.font_size * scale, 1.0f));
  const float line_px = quarter_px(std::max(editor.line_height * scale, 1.0f));
  const float label_px = quarter_px(std::max(editor.font_size * 0.65f * scale, 1.0f));
  // Measures as many nines as the last line number has digits, so the width changes with the digit
  // count and not with every new line: 120 lines measure "999".
  const std::size_t digits = decimal_digits(editor.rope.line_break_count() + 1);
  EditorTextEngine& engine = editor.engine();
  const float nines = engine.line_width(std::string(digits, '9'), number_px, std::max(line_px, number_px),
                                        editor.monospace != 0);
  const float label = engine.line_width("999.9KB", label_px, std::max(line_px, label_px), editor.monospace != 0);
  // At scale 1 a label of 30 and numbers of 24 give 70 px; with numbers of 8 the sum is 54 and the
  // minimum of 62 holds.
  return std::max(std::ceil(label + 16.0f * scale + nines), 62.0f * scale);
}

ContentGeometry content_geometry(VantrelEditor& editor, const Rect& widget, const LayoutContext& viewport) {
  // The floor of 1 avoids a division by zero; NaN is passed on.
  const float vw = std::isnan(viewport.width) ? viewport.width : std::max(viewport.width, 1.0f);
  const float vh = std::isnan(viewport.height) ? viewport.height : std::max(viewport.height, 1.0f);
  const float s = viewport.scale;
  const float gutter_px = gutter_width_px(editor, s);
  const float gap_px = editor.show_gutter ? 10.0f * s : 0.0f;
  const float left = widget.min_x() + 2.0f * (editor.padding_left * s) / vw;
  const float right = widget.max_x() - 2.0f * (editor.padding_right * s) / vw;
  const float bottom = widget.min_y() + 2.0f * (editor.padding_bottom * s) / vh;
  const float top = widget.max_y() - 2.0f * (editor.padding_top * s) / vh;
  const float g = 2.0f * gutter_px / vw;
  const float gap = 2.0f * gap_px / vw;
  ContentGeometry out;
  out.gutter = Rect{left + g * 0.5f, (bottom + top) * 0.5f, g, top - bottom};
  const float text_left = left + g + gap;
  // The width turns negative when paddings and gutter leave no room, which rect_width_px counts as
  // 0.
  out.text = Rect{(text_left + right) * 0.5f, (bottom + top) * 0.5f, right - text_left, top - bottom};
  return out;
}

float rect_width_px(const Rect& r, const LayoutContext& viewport) {
  return std::max(r.width, 0.0f) * 0.5f * viewport.width;
}

float rect_height_px(const Rect& r, const LayoutContext& viewport) {
  return std::max(r.height, 0.0f) * 0.5f * viewport.height;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
