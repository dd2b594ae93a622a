// The editor's own height for a width, so that a dialog showing a read-only
// document can size itself to it (the dialog caps it by the room and the
// editor scrolls the rest). An editable editor takes the height it is given.

#include <algorithm>
#include <cmath>

#include "vantrel_widgets/vantrelEditor/content_geometry.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {

std::optional<float> VantrelEditor::height_for_width(float width, const LayoutContext& ctx) {
  if (!read_only || !(width > 0.0f)) return std::nullopt;
  const float scale = ctx.scale > 0.0f ? ctx.scale : 1.0f;
  const float paddings = padding_top + padding_bottom;
  if (!document) {
    // Plain text: one row per line, the least its soft-wrapped rows can take.
    const float lines = static_cast<float>(rope.line_break_count()) + 1.0f;
    return lines * line_height + paddings;
  }
  const float gap = show_gutter ? 10.0f * scale : 0.0f;
  const float text_px =
      std::max((width - padding_left - padding_right) * scale - gutter_width_px(*this, scale) - gap, 1.0f);
  const bool wrap = soft_wrap != 0;
  auto cell = html_layout.write();
  const std::shared_ptr<const HtmlLayoutSnapshot>& cached = *cell;
  float total = 0.0f;
  if (cached && std::abs(cached->width - text_px) < 0.01f && cached->scale == scale && cached->wrap == wrap) {
    total = cached->total_height;
  } else {
    auto fresh = std::make_shared<HtmlLayoutSnapshot>(layout_html_document(engine(), *document, text_px, scale, wrap));
    total = fresh->total_height;
    // The first layout is kept for painting; a laid-out view keeps its own
    // (its scroll anchor is restored when the width really changes).
    if (!cached) *cell = std::move(fresh);
  }
  return total / scale + paddings;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
