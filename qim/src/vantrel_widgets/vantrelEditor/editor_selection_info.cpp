// What the selection handles and menu need from the editor in one record: the
// selection's bounds and text, its highlight rectangles, the caret, the two
// handle positions, the commands that apply and a box to place the menu by.

#include <algorithm>

#include "vantrel_widgets/vantrelEditor/content_geometry.h"
#include "vantrel_widgets/vantrelEditor/html_layout_view.h"
#include "vantrel_widgets/vantrelEditor/no_wrap_view.h"
#include "vantrel_widgets/vantrelEditor/plain_entry_layout.h"
#include "vantrel_widgets/vantrelEditor/soft_wrap_view.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"
#include "vantrel_widgets/vantrelTextInput/caret_stops.h"
#include "vantrel_widgets/vantrelTextInput/selection_report.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

// A box given in px from the top-left corner (left, top) in window units.
Rect box_at(float left, float top, float x, float y, float w, float h, float vw, float vh) {
  // The result is stored as centre and size. With left -1, top 1 and an 800 by 600 viewport, a 100
  // by 30 px box at (200, 150) runs from -0.5 to -0.25 across and from 0.5 down to 0.4. A negative
  // width collapses to zero.
  const float l = left + 2.0f * x / vw;
  const float r = std::max(l + 2.0f * std::max(w, 0.0f) / vw, l);
  const float t = top - 2.0f * y / vh;
  const float b = t - 2.0f * h / vh;
  return Rect{(l + r) * 0.5f, (t + b) * 0.5f, r - l, t - b};
}

// Gives the wrapped and unwrapped views one shape, so the rectangle loop and plain_handle serve
// both.
struct PlainView {
  std::vector<VisibleLine> entries;
  float wrap_px = 0, font_px = 0, line_px = 0;
  bool soft = false;
};

// Finds the caret box for offset `a` on its line. There is no box when the line is not among the
// view's entries, for example because it is scrolled out of sight.
std::optional<Rect> plain_handle(VantrelEditor& e, const PlainView& view, std::uint64_t a, float vw, float vh,
                                 float scale) {
  const std::uint64_t len = e.rope.byte_len();
  const std::size_t line = e.rope.byte_to_line(std::min(a, len));
  const auto entry = std::find_if(view.entries.begin(), view.entries.end(),
                                  [&](const VisibleLine& v) { return v.line == line; });
  if (entry == view.entries.end()) return std::nullopt;
  const std::uint64_t end = entry_text_end(e, *entry);
  // An offset past the line's text is drawn at the end of that text, and the next line keeps the
  // unsigned subtraction from wrapping below the entry's start.
  const std::uint64_t at = std::min(a, end);
  const std::uint64_t local = at > entry->start ? at - entry->start : 0;
  const float caret_w = 2.0f * scale;
  // The same condition as in plain_position, so handles and pointer hits measure such lines alike:
  // 5 characters at an 8 px advance put the handle at 40 px.
  if (!view.soft && e.read_only && e.monospace && fast_line_char_count(e, line)) {
    if (const auto advance = digit_advance(e, view.font_px, view.line_px)) {
      const std::size_t chars = e.rope.byte_to_char(entry->start + local) - e.rope.byte_to_char(entry->start);
      return box_at(entry->rect.min_x(), entry->rect.max_y(), *advance * static_cast<float>(chars), 0, caret_w,
                    view.line_px, vw, vh);
    }
  }
  const EntryLayout laid = lay_out_entry(e, *entry, end, view.wrap_px, view.font_px, view.line_px, view.soft);
  // The layout knows only the shown text, so the stored offset is converted first, the reverse of
  // the mapping in hit_entry.
  const auto g = vantrel_text_input::caret_geometry(laid.layout, laid.shown, shown_offset(laid.raw, local), 1);
  if (!g) return std::nullopt;
  return box_at(entry->rect.min_x(), entry->rect.max_y(), g->x, g->top, caret_w, g->height, vw, vh);
}

}  // namespace

std::optional<SelectionInfo> VantrelEditor::selection_info(const Rect& local, const LayoutContext& ctx) const {
  auto& self = const_cast<VantrelEditor&>(*this);  // the layout passes settle scroll state as they go
  const ContentGeometry geo = content_geometry(self, local, ctx);
  const float vw = std::max(ctx.width, 1.0f), vh = std::max(ctx.height, 1.0f);
  const std::uint64_t len = rope.byte_len();
  SelectionInfo info;
  info.has_selection = has_selection();
  // Anchor and cursor can be in either order and are capped to the text length, so lo and hi can
  // be used to slice the rope. They are reported only when there is a selection.
  const std::uint64_t lo = std::min<std::uint64_t>(std::min(selection_anchor, cursor), len);
  const std::uint64_t hi = std::min<std::uint64_t>(std::max(selection_anchor, cursor), len);
  if (document) {
    const auto snapshot = ensure_html_layout(self, geo.text, ctx);
    auto caret_at = [&](std::uint64_t a) -> std::optional<Rect> {
      const CaretGeometry g = html_caret_geometry(self.engine(), *snapshot, a);
      if (!g.found) return std::nullopt;
      // Layout positions count from the top of the document, so the scroll offset is subtracted
      // before the box is placed in the text area.
      return box_at(geo.text.min_x(), geo.text.max_y(), g.x, g.y - scroll_y, g.width, g.height, vw, vh);
    };
    info.caret_box = caret_at(cursor);
    if (selection_active) info.anchor_box = caret_at(selection_anchor);
    info.focus_box = info.caret_box;
    if (info.has_selection) {
      // Only paragraphs touching the visible band give rectangles, whereas selected_text below
      // covers the whole selection.
      const float band_top = scroll_y, band_bottom = scroll_y + rect_height_px(geo.text, ctx);
      const auto [first, end] = visible_paragraph_range(*snapshot, band_top, band_bottom);
      for (std::size_t i = first; i < end; ++i) {
        const PlacedParagraph& p = snapshot->paragraphs[i];
        if (p.y > band_bottom || p.y + p.height < band_top) continue;
        const std::uint64_t ps = p.paragraph->document_offset, pe = ps + p.paragraph->text.size();
        // Cuts the selection to this paragraph and then makes it relative to it: a selection of
        // 120 to 260 over a paragraph at 100 with 50 bytes gives 120 to 150, passed on as 20 to
        // 50. Paragraphs outside the selection give an empty range and are skipped.
        const std::uint64_t s = std::max(lo, ps), t = std::min(hi, pe);
        if (s >= t) continue;
        const vantrel_glyph::TextLayout layout = paragraph_layout(self.engine(), p);
        for (const auto& b : vantrel_text_input::selection_boxes(layout, p.paragraph->text, s - ps, t - ps)) {
          info.rects.push_back(
              box_at(geo.text.min_x(), geo.text.max_y(), p.x + b.x, p.y + b.top - scroll_y, b.width, b.height, vw, vh));
        }
      }
    }
  } else {
    PlainView view;
    view.soft = soft_wrap != 0;
    if (view.soft) {
      SoftWrapView v = layout_soft_wrap_view(self, geo.text, ctx, true);
      // Only the blocks are moved out of v, so its width and pixel sizes can still be read in the
      // same expression.
      view = PlainView{std::move(v.blocks), v.width, v.font_px, v.line_px, true};
    } else {
      NoWrapView v = layout_no_wrap_view(self, geo.text, ctx, true);
      view = PlainView{std::move(v.lines), v.width, v.font_px, v.line_px, false};
    }
    for (const VisibleLine& entry : view.entries) {
      // Segments are in pixels from their entry's top-left corner, so the entry's own rectangle
      // supplies the origin and no scroll offset is subtracted here.
      for (const SelectionSegment& s : entry.segments) {
        info.rects.push_back(box_at(entry.rect.min_x(), entry.rect.max_y(), s.x, s.top, s.width, s.height, vw, vh));
      }
      // The first entry that carries a caret supplies the box, and later ones are ignored.
      if (entry.caret && !info.caret_box) {
        info.caret_box = box_at(entry.rect.min_x(), entry.rect.max_y(), entry.caret->x, entry.caret->top,
                                2.0f * ctx.scale, entry.caret->height, vw, vh);
      }
    }
    if (selection_active) info.anchor_box = plain_handle(self, view, selection_anchor, vw, vh, ctx.scale);
    // The focus handle is worked out from the cursor offset instead of copied from caret_box, so
    // it can exist even when no entry carries a caret.
    info.focus_box = plain_handle(self, view, cursor, vw, vh, ctx.scale);
  }
  if (info.has_selection) {
    info.range_start = lo;
    info.range_end = hi;
    info.selected_text = rope.slice(lo, hi);
  } else {
    // Without a selection no rectangles may remain, which leaves the caret box alone to determine
    // the bounds below.
    info.rects.clear();
  }
  // The choice of commands depends on whether something is selected, whether the text can be
  // edited and whether there is any text.
  info.commands = vantrel_text_input::offered_commands(info.has_selection, true, !read_only, len > 0);
  info.bounds = vantrel_text_input::selection_bounds(info.rects, info.caret_box);
  return info;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
