/*
 * Paints a laid-out document and finds the caret's rectangle for document and plain-text views
 * alike. Painting first makes sure of the layout, then fills a group placed on the text area with
 * boxes, selection and paragraphs, and adds the reading progress last. Layout positions are px
 * measured down from the document's top, so both methods subtract scroll_y and flip y to reach
 * widget units.
 */
#include <algorithm>
#include <cmath>

#include "vantrel_controller/display_list/span_flags.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelEditor/content_geometry.h"
#include "vantrel_widgets/vantrelEditor/editor_scene_parts.h"
#include "vantrel_widgets/vantrelEditor/html_layout_view.h"
#include "vantrel_widgets/vantrelEditor/line_runs.h"
#include "vantrel_widgets/vantrelEditor/no_wrap_view.h"
#include "vantrel_widgets/vantrelEditor/soft_wrap_view.h"
#include "vantrel_widgets/vantrelEditor/read_progress_badge.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

// Uses only the low byte, so callers can pass a shifted colour unmasked. This is the sRGB decoding
// curve: 255 gives 1 and 128 about 0.22.
float linear(std::uint32_t byte) {
  const float c = static_cast<float>(byte & 0xFF) / 255.0f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

Rgba linear_rgba(editorhtml::RgbaColour c) {
  // Red sits in the lowest byte and alpha in the highest. Alpha isn't gamma-coded, so it is only
  // scaled: 0x800000FF is full red at about half opacity.
  return {linear(c), linear(c >> 8), linear(c >> 16), static_cast<float>(c >> 24 & 0xFF) / 255.0f};
}

}  // namespace

void VantrelEditor::render_html(DisplayList& out, const Rect& local, const LayoutContext& ctx,
                                const WidgetDecoration& deco) {
  const ContentGeometry geo = content_geometry(*this, local, ctx);
  // Comes before scroll_y and viewport_height are used below, because layout may settle the scroll
  // state. The shared pointer keeps this snapshot alive until painting is done.
  const std::shared_ptr<const HtmlLayoutSnapshot> snapshot = ensure_html_layout(*this, geo.text, ctx);
  paint_surface(out, local, ctx, linear_rgba(document->page_background), deco);
  const Rect& clip = geo.text;
  const float vw = std::max(ctx.width, 1.0f), vh = std::max(ctx.height, 1.0f);
  // A document rectangle (px, y down from the document top) in the group's units.
  auto place = [&](float x, float y, float w, float h) {
    // With a viewport 800 px wide, x = 100 lies 0.25 units right of the text area's left edge.
    // Subtracting the clip's centre below makes the result relative to the group.
    const float left = clip.min_x() + x * 2.0f / vw;
    const float top = clip.max_y() - (y - scroll_y) * 2.0f / vh;
    const float width = w * 2.0f / vw, height = h * 2.0f / vh;
    return Rect{left + width * 0.5f - clip.x, top - height * 0.5f - clip.y, width, height};
  };
  // Filled from back to front: box backgrounds, then the selection, then the text.
  DisplayList group;
  const float bottom = scroll_y + viewport_height;
  for (const PlacedBox& box : snapshot->boxes) {
    // Skips boxes wholly above or below the view; one that just touches an edge is kept.
    if (box.top > bottom || box.top + box.height < scroll_y) continue;
    // A box with only a border is still painted, with a transparent fill.
    if (!box.style.background && box.style.border_width <= 0.0f) continue;
    const Rgba fill = box.style.background ? linear_rgba(*box.style.background) : Rgba{0, 0, 0, 0};
    const WidgetDecoration border =
        WidgetDecoration::uniform(linear_rgba(box.style.border_colour), box.style.border_width, box.style.border_radius);
    paint_surface(group, place(box.left, box.top, box.width, box.height), ctx, fill, border);
  }
  const auto [first, end] = visible_paragraph_range(*snapshot, scroll_y, bottom);
  if (has_selection()) {
    const bool active = focused && window_focused;
    const Rgba fill = active ? selection_colour : inactive_selection_colour;
    // The anchor lies after the cursor when the selection was made backwards, so the two are put
    // in order first.
    const auto [from, to] = std::minmax(selection_anchor, cursor);
    for (const DocumentBox& b : html_selection_boxes(engine(), *snapshot, first, end, from, to))
      paint_plain_box(group, place(b.x, b.y, b.width, b.height), fill);
  }
  for (std::size_t i = first; i < end; ++i) {
    const PlacedParagraph& p = snapshot->paragraphs[i];
    const std::vector<vantrel_glyph::StyledRun> runs = paragraph_glyph_runs(*p.paragraph);
    const vantrel_glyph::TextRequest request =
        vantrel_glyph::text_spans_from_runs(styled_paragraph(*p.paragraph, runs, p.width, p.scale, p.wrap));
    std::array<std::uint8_t, 6> style{};
    // Passes on the request's own wrap choice, so painting follows the mode the paragraph was laid
    // out with.
    style[kWrapByte] = request.wrap == vantrel_glyph::TextWrap::None ? 0 : 3;
    style[4] = request.family == vantrel_glyph::FontFamily::Monospace ? 1 : 0;
    style[2] = static_cast<std::uint8_t>(request.weight);
    const auto& st = p.paragraph->style;
    TextPrimitive run = text_run(p.paragraph->text, place(p.x, p.y, p.width, p.height), request.font_size,
                                 request.line_height, vantrel_theme::PackedColour{st.colour}, style);
    // The spans keep the faces and weights the paragraph was measured with.
    run.spans = display_spans(request.spans);
    paint_text_layout(group, std::move(run), std::nullopt);
  }
  push_nested(out, std::move(group), clip, kTextPart, true);
  // The last argument tells whether the end is reached, with 1 px of tolerance: for a maximum of
  // 500 it holds from 499 on. A document that fits the view has a maximum of 0 and counts as read
  // to the end at once.
  paint_read_progress(*this, out, local, ctx, scroll_y >= std::max(max_scroll_y - 1.0f, 0.0f));
}

std::optional<Rect> VantrelEditor::caret_rect(const Rect& local, const LayoutContext& ctx) const {
  if (!focused || !window_focused) return std::nullopt;
  // The layout passes settle scroll state as they go; the rectangle is asked of a copy-free editor all the same.
  auto& self = const_cast<VantrelEditor&>(*this);
  const ContentGeometry geo = content_geometry(self, local, ctx);
  const float vw = std::max(ctx.width, 1.0f), vh = std::max(ctx.height, 1.0f);
  if (document) {
    const auto snapshot = ensure_html_layout(self, geo.text, ctx);
    const CaretGeometry g = html_caret_geometry(self.engine(), *snapshot, cursor);
    // No rectangle when the layout has no place for the cursor.
    if (!g.found) return std::nullopt;
    const float left = geo.text.min_x() + 2.0f * g.x / vw;
    const float top = geo.text.max_y() - 2.0f * (g.y - scroll_y) / vh;
    const float w = 2.0f * g.width / vw, h = 2.0f * g.height / vh;
    return Rect{left + w * 0.5f, top - h * 0.5f, w, h};
  }
  // The plain-text views place their own lines, so caret positions here are relative to a line's
  // rectangle and scroll_y isn't subtracted again.
  std::vector<VisibleLine> lines = soft_wrap ? layout_soft_wrap_view(self, geo.text, ctx, false).blocks
                                             : layout_no_wrap_view(self, geo.text, ctx, false).lines;
  for (const VisibleLine& line : lines) {
    if (!line.caret) continue;
    const float left = line.rect.min_x() + 2.0f * line.caret->x / vw;
    const float top = line.rect.max_y() - 2.0f * line.caret->top / vh;
    // The caret is 2 px wide times the scale; at scale 1 in an 800 px viewport that is 0.005
    // units. The document branch above uses the width from its caret geometry instead.
    const float w = 2.0f * (2.0f * ctx.scale) / vw, h = 2.0f * line.caret->height / vh;
    return Rect{left + w * 0.5f, top - h * 0.5f, w, h};
  }
  // Reached when no laid-out line holds the caret, for instance after it was scrolled out of view.
  return std::nullopt;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
