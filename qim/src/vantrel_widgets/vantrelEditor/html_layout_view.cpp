#include "vantrel_widgets/vantrelEditor/html_layout_view.h"

#include <algorithm>
#include <cmath>

#include "base/fatal.h"
#include "vantrel_widgets/vantrelEditor/content_geometry.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"
#include "vantrel_widgets/vantrelTextInput/caret_stops.h"

namespace qim::vantrel_widgets::vantrel_editor {

vantrel_glyph::TextLayout paragraph_layout(EditorTextEngine& engine, const PlacedParagraph& p) {
  const std::vector<vantrel_glyph::StyledRun> runs = paragraph_glyph_runs(*p.paragraph);
  return engine.text_layout(
      vantrel_glyph::text_spans_from_runs(styled_paragraph(*p.paragraph, runs, p.width, p.scale, p.wrap)));
}

std::optional<std::size_t> html_offset_at_point(EditorTextEngine& engine, const HtmlLayoutSnapshot& snapshot, float px,
                                                float py) {
  const auto& ps = snapshot.paragraphs;
  if (ps.empty()) return std::nullopt;
  std::size_t pick = 0;
  if (snapshot.sorted) {
    const auto it =
        std::partition_point(ps.begin(), ps.end(), [&](const PlacedParagraph& p) { return p.y + p.height < py; });
    if (it == ps.end()) pick = ps.size() - 1;
    else {
      pick = static_cast<std::size_t>(it - ps.begin());
      if (pick > 0 && py < it->y) {
        const PlacedParagraph& prev = ps[pick - 1];
        if (py - (prev.y + prev.height) <= it->y - py) --pick;
      }
    }
  } else {
    float best = INFINITY;
    for (std::size_t i = 0; i < ps.size(); ++i) {
      const float d = py < ps[i].y ? ps[i].y - py : std::max(py - (ps[i].y + ps[i].height), 0.0f);
      if (d < best) {
        best = d;
        pick = i;
      }
    }
  }
  const PlacedParagraph& p = ps[pick];
  const float lx = std::max(px - p.x, 0.0f);
  const float ly = std::clamp(py - p.y, 0.0f, p.height);
  const vantrel_glyph::TextLayout layout = paragraph_layout(engine, p);
  const auto hit = vantrel_text_input::hit_test_layout(layout, p.paragraph->text, lx, ly);
  if (!hit) return std::nullopt;
  return p.paragraph->document_offset + std::min<std::size_t>(p.paragraph->text.size(), hit->offset);
}

CaretGeometry html_caret_geometry(EditorTextEngine& engine, const HtmlLayoutSnapshot& snapshot, std::size_t a) {
  const auto& ps = snapshot.paragraphs;
  if (ps.empty()) return {};
  auto it = std::partition_point(ps.begin(), ps.end(), [&](const PlacedParagraph& p) {
    return p.paragraph->document_offset + p.paragraph->text.size() < a;
  });
  if (it == ps.end()) --it;
  const PlacedParagraph& p = *it;
  const std::size_t local =
      a < p.paragraph->document_offset ? 0 : std::min(p.paragraph->text.size(), a - p.paragraph->document_offset);
  const vantrel_glyph::TextLayout layout = paragraph_layout(engine, p);
  const auto g = vantrel_text_input::caret_geometry(layout, p.paragraph->text, local, 1);
  if (!g) return {};
  return CaretGeometry{true, p.x + g->x, p.y + g->top, snapshot.scale, g->height};
}

std::vector<DocumentBox> html_selection_boxes(EditorTextEngine& engine, const HtmlLayoutSnapshot& snapshot,
                                              std::size_t first, std::size_t end, std::uint64_t from, std::uint64_t to) {
  std::vector<DocumentBox> out;
  end = std::min(end, snapshot.paragraphs.size());
  for (std::size_t i = first; i < end && from < to; ++i) {
    const PlacedParagraph& p = snapshot.paragraphs[i];
    const std::uint64_t start = p.paragraph->document_offset, stop = start + p.paragraph->text.size();
    if (to <= start || from >= stop) continue;
    const std::uint64_t a = std::max(from, start) - start, b = std::min(to, stop) - start;
    const vantrel_glyph::TextLayout layout = paragraph_layout(engine, p);
    for (const auto& box : vantrel_text_input::selection_boxes(layout, p.paragraph->text, a, b))
      out.push_back(DocumentBox{p.x + box.x, p.y + box.top, box.width, box.height});
  }
  return out;
}

std::shared_ptr<const HtmlLayoutSnapshot> ensure_html_layout(VantrelEditor& editor, const Rect& content,
                                                             const LayoutContext& viewport) {
  if (!editor.document) fatal("the HTML layout needs a document");
  auto cell = editor.html_layout.write();
  const float width = std::max(rect_width_px(content, viewport), 1.0f);
  const float scale = viewport.scale;
  const bool wrap = editor.soft_wrap != 0;
  const std::shared_ptr<const HtmlLayoutSnapshot>& old = *cell;
  if (!old || std::abs(old->width - width) >= 0.01f || old->scale != scale || old->wrap != wrap) {
    std::optional<std::pair<std::size_t, float>> anchor;
    const float t = editor.scroll_y;
    if (old && t > 0 && t <= old->total_height) {
      if (const auto at = html_offset_at_point(editor.engine(), *old, 0, t)) {
        const CaretGeometry g = html_caret_geometry(editor.engine(), *old, *at);
        if (g.found) anchor = std::pair{*at, (t - g.y) / old->scale * scale};
      }
    }
    auto fresh = std::make_shared<HtmlLayoutSnapshot>(
        layout_html_document(editor.engine(), *editor.document, width, scale, wrap));
    if (anchor) {
      const CaretGeometry g = html_caret_geometry(editor.engine(), *fresh, anchor->first);
      if (g.found) editor.scroll_y = std::max(g.y + anchor->second, 0.0f);
    }
    *cell = std::move(fresh);
  }
  const std::shared_ptr<const HtmlLayoutSnapshot> snapshot = *cell;
  const float view_h = std::max(rect_height_px(content, viewport), 1.0f);
  editor.viewport_height = view_h;
  editor.max_scroll_y = std::max(snapshot->total_height - view_h, 0.0f);
  float s = std::min(editor.max_scroll_y, std::max(editor.scroll_y, 0.0f));
  const bool reveal = editor.reveal_caret != 0;
  editor.reveal_caret = 0;
  if (reveal && editor.focused) {
    const CaretGeometry g = html_caret_geometry(editor.engine(), *snapshot, editor.cursor);
    if (g.found) {
      if (g.y < s) s = g.y;
      else if (g.y + g.height > s + view_h) s = g.y + g.height - view_h;
    }
  }
  editor.scroll_y = std::min(editor.max_scroll_y, std::max(s, 0.0f));
  return snapshot;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
