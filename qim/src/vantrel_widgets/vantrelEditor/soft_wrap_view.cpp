/*
 * Settles where a soft-wrapped text is scrolled to, measures the blocks that cross the viewport
 * and returns them laid out and placed. A pass fixes the metrics, picks the top of the view from
 * the end of the text, the anchor or the stored offset, shifts it if the caret must be revealed,
 * then walks blocks downwards from there. Block heights are estimates until measured, so the walk
 * writes real heights back into the shared cache as it goes. Laid-out blocks are kept under a key
 * without the scroll offset, and the pass ends by storing the anchor and offset for the next one.
 */
#include "vantrel_widgets/vantrelEditor/soft_wrap_view.h"

#include <algorithm>
#include <cmath>

#include "base/fatal.h"
#include "vantrel_widgets/vantrelEditor/content_geometry.h"
#include "vantrel_widgets/vantrelEditor/soft_wrap_scroll.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

// Float machine epsilon: widths differing by no more than this count as equal, and a `last_width`
// no larger counts as not yet set.
constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kRevealMargin = 12.0f;

struct Placed {
  std::size_t block;
  float y, height;
};

using Selection = std::optional<std::pair<std::uint64_t, std::uint64_t>>;

// Lays out one block, with caret and selection as byte offsets from the block's start. With
// `caret_only` the selection, row spans and runs are left out.
VisibleLine lay_out_block(VantrelEditor& editor, SoftWrapBlock& block, float y, float h, float w, float font_px,
                          float line_px, const Selection& selection, bool caret_only) {
  const BlockDisplay d = block_display(editor, block);
  const auto [start, end] = block_byte_range(editor, block.line);
  const vantrel_glyph::TextRequest request = soft_wrap_request(editor, d.text, d.runs, w, font_px, line_px);
  (void)h;
  const vantrel_glyph::TextLayout layout = editor.engine().text_layout(request);
  VisibleLine out;
  out.line = block.line;
  out.start = start;
  out.end = end;
  out.y = y;
  out.height = h;
  const std::uint64_t cursor = std::min<std::uint64_t>(editor.cursor, editor.rope.byte_len());
  std::optional<std::uint64_t> caret;
  // A cursor past `end` but still on this line counts as the block's end. For a block 10..15,
  // cursor 12 gives 2.
  if (editor.rope.byte_to_line(cursor) == block.line) caret = std::min<std::uint64_t>(end, cursor) - std::min<std::uint64_t>(start, std::min<std::uint64_t>(end, cursor));
  Selection local;
  if (selection && !caret_only) {
    // Clips the selection to the block: 5..20 over 10..15 becomes 0..5. Raising the end to `start`
    // first keeps `e - start` from wrapping; 2..5 gives s = e = 10, so nothing is selected.
    const std::uint64_t s = std::max<std::uint64_t>(selection->first, start);
    const std::uint64_t e = std::min<std::uint64_t>(end, std::max<std::uint64_t>(selection->second, start));
    if (s < e) local = std::pair{s - start, e - start};
  }
  place_caret_and_selection(out, layout, d.text, caret, local);
  if (!caret_only) {
    out.rows = row_spans(layout);
    out.runs = d.runs;
  }
  return out;
}

void place_rect(VisibleLine& line, const Rect& text, const LayoutContext& viewport, float t) {
  const float vh = std::max(viewport.height, 1.0f);
  const float top = text.max_y() - (line.y - t) * 2.0f / vh;
  const float bottom = top - line.height * 2.0f / vh;
  line.rect = Rect{text.x, (top + bottom) * 0.5f, text.width, top - bottom};
}

}  // namespace

// Measures up to 8 blocks before the caret's and sums their heights to find its y, so the result
// rests on real heights near the caret. The caret's own block uses its cached height, at least one
// line. Nothing is returned when the cache has no block for the caret's line.
std::optional<SoftWrapCaret> soft_wrap_caret_geometry(VantrelEditor& editor, SoftWrapCache& cache, float w,
                                                      float font_px, float line_px) {
  const std::size_t c = editor.rope.byte_to_line(std::min<std::uint64_t>(editor.cursor, editor.rope.byte_len()));
  if (c >= cache.blocks.size()) return std::nullopt;
  std::size_t b = c >= 8 ? c - 8 : 0;
  float y = cache.block_top(b);
  for (; b < c; ++b) {
    cache.blocks[b].height = measure_soft_wrap_block(editor, cache.blocks[b], w, font_px, line_px);
    y += cache.blocks[b].height;
  }
  const float h = std::max(cache.blocks[c].height, line_px);
  const VisibleLine line = lay_out_block(editor, cache.blocks[c], y, h, w, font_px, line_px, std::nullopt, true);
  if (!line.caret) return std::nullopt;
  return SoftWrapCaret{c, y + line.caret->top, *line.caret};
}

SoftWrapView layout_soft_wrap_view(VantrelEditor& editor, const Rect& text, const LayoutContext& viewport,
                                   bool with_selection) {
  const float s = viewport.scale;
  const float font_px = quarter_px(std::max(editor.font_size * s, 1.0f));
  const float line_px = std::max(quarter_px(std::max(editor.line_height * s, 1.0f)), font_px);
  const float w = quantise_wrap_width(std::max(rect_width_px(text, viewport), 1.0f));
  const float view_h = std::max(std::max(rect_height_px(text, viewport), line_px), 1.0f);

  // The first width is only recorded; a later change also stamps the time.
  if (editor.last_width <= kEpsilon) {
    editor.last_width = w;
    editor.width_changed_at.reset();
  } else if (std::abs(w - editor.last_width) > kEpsilon) {
    editor.last_width = w;
    editor.width_changed_at = editor.now();
  }
  editor.layout_width = w;
  editor.viewport_height = view_h;
  editor.font_size_px = font_px;
  editor.line_height_px = line_px;
  ensure_soft_wrap_cache(editor, w, font_px, line_px);
  auto cell = editor.soft_wrap_cache.write();
  if (!*cell) fatal("soft-wrap document cache must exist");
  SoftWrapCache& cache = **cell;
  refresh_anchor_geometry(editor, cache, w, font_px, line_px);

  // Lets the last line scroll up to the top of the view: 1000 px of content with 20 px lines
  // scrolls to 980.
  const float max_scroll = std::max(cache.total_height - line_px, 0.0f);
  const std::size_t n = cache.blocks.size();
  float t = 0;
  if (editor.follow_end) {
    if (n == 0) {
      editor.anchor_valid = 0;
      t = max_scroll;
    } else {
      SoftWrapBlock& last = cache.blocks[n - 1];
      last.height = measure_soft_wrap_block(editor, last, w, font_px, line_px);
      editor.anchor_line = n - 1;
      editor.anchor_row = block_rows(last.height, line_px) - 1;
      editor.anchor_offset = 0;
      editor.anchor_valid = 1;
      // The anchor starts on the last row and moves up by one row less than fit, so that row ends
      // up lowest: 600 px of 20 px rows is 30 rows, hence 29 up.
      const auto up = static_cast<std::int64_t>(std::max(std::floor(view_h / line_px), 1.0f)) - 1;
      scroll_soft_wrap_rows(editor, cache, line_px, -up);
      t = std::clamp(anchor_y(editor, cache, line_px), 0.0f, max_scroll);
    }
  } else {
    t = std::clamp(editor.scroll_y, 0.0f, max_scroll);
    if (!editor.anchor_valid) set_anchor_from_offset(editor, cache, t, line_px);
  }

  if (editor.focused && editor.reveal_caret) {
    if (editor.anchor_valid) t = anchor_y(editor, cache, line_px);
    if (const auto caret = soft_wrap_caret_geometry(editor, cache, w, font_px, line_px)) {
      // Above the margin the view moves up to the caret; below it, down by whole rows. With t = 0,
      // a 600 px view and a 20 px caret at 600, 32 px are needed, rounded up to 40.
      const float c = caret->top, ch = caret->caret.height;
      if (c < t + kRevealMargin) t = std::max(c - kRevealMargin, 0.0f);
      else if (c + ch > t + view_h - kRevealMargin)
        t = std::ceil(std::min(std::max(c + ch - view_h + kRevealMargin, 0.0f), max_scroll) / line_px) * line_px;
    }
    // The walk below derives `t` from a valid anchor, so without this the reveal would be lost.
    set_anchor_from_offset(editor, cache, t, line_px);
  }
  editor.scroll_x = 0;
  editor.max_scroll_x = 0;
  editor.max_scroll_y = max_scroll;
  editor.reveal_caret = 0;

  Selection selection;
  if (with_selection && editor.has_selection())
    selection = std::pair{std::min(editor.selection_anchor, editor.cursor), std::max(editor.selection_anchor, editor.cursor)};

  std::vector<Placed> placed;
  if (n > 0) {
    if (editor.anchor_valid) {
      const std::size_t start = std::min<std::size_t>(editor.anchor_line, n - 1);
      SoftWrapBlock& first = cache.blocks[start];
      first.height = measure_soft_wrap_block(editor, first, w, font_px, line_px);
      // Measuring may leave fewer rows than the anchor was taken with.
      editor.anchor_row = std::min<std::uint64_t>(editor.anchor_row, block_rows(first.height, line_px) - 1);
      editor.anchor_line = start;
      float y = cache.block_top(start);
      // Taken from the anchor rather than `scroll_y`, so the same row stays on top when heights
      // above it change.
      t = y + static_cast<float>(editor.anchor_row) * line_px + editor.anchor_offset;
      for (std::size_t b = start; b < n; ++b) {
        const float h = measure_soft_wrap_block(editor, cache.blocks[b], w, font_px, line_px);
        cache.blocks[b].height = h;
        if (y + h > t) placed.push_back(Placed{b, y, h});
        y += h;
        // Tested after adding the height, so the block that reaches the bottom edge is still
        // included.
        if (y >= t + view_h) break;
      }
      t = std::clamp(t, 0.0f, max_scroll);
    } else {
      const std::size_t f = cache.block_at(t);
      // Starts 8 blocks early because measuring can shift what follows; the test against `t` and
      // the bottom edge then drops blocks outside the view.
      std::size_t b = f >= 8 ? f - 8 : 0;
      float y = cache.block_top(b);
      for (; b < n; ++b) {
        if (b > f && y >= t + view_h) break;
        const float h = measure_soft_wrap_block(editor, cache.blocks[b], w, font_px, line_px);
        cache.blocks[b].height = h;
        if (y + h > t && y < t + view_h) placed.push_back(Placed{b, y, h});
        y += h;
      }
    }
    // The end is exclusive: blocks 4 to 9 are passed as 4 and 10.
    if (!placed.empty()) update_chunk_heights(cache, placed.front().block, placed.back().block + 1, line_px);
  }

  SoftWrapView view{{}, font_px, w, line_px, t};
  // The scroll offset is left out of the key: scrolling within the same blocks lays nothing out again.
  SoftWrapViewKey key{selection, editor.text_revision, cache.key, cache.height_revision, view_h,
                      text, editor.cursor, font_px, w, line_px, {}};
  for (const Placed& p : placed) key.blocks.emplace_back(p.block, p.height);
  {
    auto kept = editor.soft_wrap_view_cache.write();
    if (*kept && (*kept)->key == key) {
      view.blocks = (*kept)->blocks;
      // Equal keys mean the same blocks in the same order, so indices match; only y may differ,
      // since the key holds heights but no positions.
      for (std::size_t i = 0; i < placed.size(); ++i) view.blocks[i].y = placed[i].y;
    } else {
      for (const Placed& p : placed)
        view.blocks.push_back(
            lay_out_block(editor, cache.blocks[p.block], p.y, p.height, w, font_px, line_px, selection, false));
      *kept = SoftWrapViewCache{std::move(key), view.blocks};
    }
  }
  // Rectangles depend on `t`, so they are computed on each pass, for kept blocks too.
  for (VisibleLine& line : view.blocks) place_rect(line, text, viewport, t);
  const float anchor_at = editor.anchor_valid && n > 0 ? anchor_y(editor, cache, line_px) : t;
  editor.scroll_y = std::clamp(anchor_at, 0.0f, max_scroll);
  if (!view.blocks.empty()) {
    const VisibleLine& first = view.blocks.front();
    editor.anchor_line = first.line;
    // Re-anchors to the row under `t`: with t = 75, a first block at 30 and 20 px rows, 45 / 20
    // gives row 2. The remaining 5 px survive only with `smooth_anchor`; otherwise the next pass
    // starts at the row's top, 70.
    editor.anchor_row = std::min<std::uint64_t>(
        static_cast<std::uint64_t>(std::floor(std::max(t - first.y, 0.0f) / line_px)),
        block_rows(first.height, line_px) - 1);
    editor.anchor_offset = 0;
    editor.anchor_valid = 1;
    if (editor.smooth_anchor)
      editor.anchor_offset = std::max(t - (first.y + static_cast<float>(editor.anchor_row) * line_px), 0.0f);
    editor.first_visible_block = first.line;
  }
  return view;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
