/*
 * Turns a point in window units into a byte offset in the editor's text and applies offsets to the
 * caret and selection. Plain text is searched entry by entry in the soft-wrapped or unwrapped
 * view, while a document goes through its HTML layout snapshot; both paths add the scroll offset,
 * so the answer follows what is scrolled into view. The selection functions share cursor,
 * selection_anchor and selection_active, and read the anchor only while the selection is active.
 */
#include "vantrel_widgets/vantrelEditor/editor_positions.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/utf8.h"
#include "vantrel_widgets/vantrelEditor/character_steps.h"
#include "vantrel_widgets/vantrelEditor/content_geometry.h"
#include "vantrel_widgets/vantrelEditor/html_layout_view.h"
#include "vantrel_widgets/vantrelEditor/no_wrap_view.h"
#include "vantrel_widgets/vantrelEditor/plain_entry_layout.h"
#include "vantrel_widgets/vantrelEditor/soft_wrap_cache.h"
#include "vantrel_widgets/vantrelEditor/soft_wrap_view.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"
#include "vantrel_widgets/vantrelTextInput/caret_stops.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

// The hit on one laid-out entry at local (x, y) px; `end` excludes a line feed.
struct PlainHit {
  std::optional<std::uint64_t> offset;  // an actual hit
  std::uint64_t fallback = 0;           // where a miss lands
};

// Lays out just this entry and asks the layout what lies under the point. Because y is first held
// within the entry, a miss at or above its top edge falls back to the entry's start, and a miss
// lower down falls back to `end`.
PlainHit hit_entry(VantrelEditor& editor, const VisibleLine& entry, std::uint64_t end, float x, float y, float wrap_px,
                   float font_px, float line_px, bool soft) {
  const EntryLayout laid = lay_out_entry(editor, entry, end, wrap_px, font_px, line_px, soft);
  const float ly = std::clamp(y, 0.0f, entry.height);
  PlainHit out;
  out.fallback = ly <= 0.0f ? entry.start : end;
  if (const auto hit = vantrel_text_input::hit_test_layout(laid.layout, laid.shown, x, ly)) {
    // The hit is an offset into the shown text, which need not match the stored text byte for
    // byte. It is capped to the shown length and mapped back through laid.raw before entry.start
    // makes it an offset into the whole text.
    out.offset = entry.start + raw_offset(laid.raw, std::min<std::uint64_t>(hit->offset, laid.shown.size()));
  }
  return out;
}

// `hit` stays empty when the point misses the laid-out text, while `position` is filled in either
// way.
struct PlainAnswer {
  std::optional<std::uint64_t> hit;
  std::uint64_t position = 0;
};

PlainAnswer plain_position(VantrelEditor& editor, float px, float py, const Rect& local, const LayoutContext& ctx) {
  const std::uint64_t len = editor.rope.byte_len();
  const ContentGeometry geo = content_geometry(editor, local, ctx);
  const float vw = std::max(ctx.width, 1.0f), vh = std::max(ctx.height, 1.0f);
  const float left = geo.text.min_x(), top = geo.text.max_y();
  if (editor.soft_wrap) {
    const SoftWrapView view = layout_soft_wrap_view(editor, geo.text, ctx, false);
    // The viewport spans 2 window units, so half the distance times its pixel size gives pixels:
    // 0.5 units at 800 px wide is 200 px.
    const float x = std::max(px - left, 0.0f) * 0.5f * vw;
    // Window y grows upwards and text y downwards, hence top minus py.
    const float u = (top - py) * 0.5f * vh + view.scroll;
    for (const VisibleLine& block : view.blocks) {
      // The first block whose bottom is below the point wins, so a point above that block also
      // lands on it, with a negative y that hit_entry clamps.
      if (!(u < block.y + block.height)) continue;
      const PlainHit h = hit_entry(editor, block, block.end, x, u - block.y, view.width, view.font_px, view.line_px, true);
      const std::uint64_t at = std::min(h.offset.value_or(h.fallback), len);
      return PlainAnswer{h.offset ? std::optional<std::uint64_t>(at) : std::nullopt, floor_character(editor, at)};
    }
    return PlainAnswer{std::nullopt, u <= 0.0f ? 0 : len};
  }
  const NoWrapView view = layout_no_wrap_view(editor, geo.text, ctx, false);
  const float x = std::max(px - left, 0.0f) * 0.5f * vw + view.scroll_x;
  const float k = (top - py) * 0.5f * vh + view.scroll_y;
  for (const VisibleLine& line : view.lines) {
    if (!(k < line.y + line.height)) continue;
    const std::uint64_t end = entry_text_end(editor, line);
    // A line accepted here needs no layout, since its column is the distance divided by the digit
    // advance. Without an advance the line goes through hit_entry like the others.
    if (editor.read_only && editor.monospace && fast_line_char_count(editor, line.line)) {
      if (const auto advance = digit_advance(editor, view.font_px, view.line_px)) {
        // Snapped to 1/256 px: a point carried through window units lands a hair beside a half column.
        const float snapped = std::round(x * 256.0f) / 256.0f;
        // Rounds to the nearer column edge: with an 8 px advance, 19 px is 2.375 and gives column
        // 2, while 20 px is 2.5 and gives column 3.
        const float n = std::max(std::round(snapped / *advance), 0.0f);
        const std::size_t first = editor.rope.byte_to_char(line.start);
        const std::size_t chars = editor.rope.byte_to_char(end) - first;
        // Holds the column within the line, so 500 px on a line of 10 characters gives its end.
        // Columns count characters, so the rope converts the result back to bytes.
        const auto count = static_cast<std::size_t>(std::min(n, static_cast<float>(chars)));
        const std::uint64_t at = std::min<std::uint64_t>(editor.rope.char_to_byte(first + count), len);
        return PlainAnswer{at, floor_character(editor, at)};
      }
    }
    const PlainHit h = hit_entry(editor, line, end, x, k - line.y, view.width, view.font_px, view.line_px, false);
    const std::uint64_t at = std::min(h.offset.value_or(h.fallback), len);
    return PlainAnswer{h.offset ? std::optional<std::uint64_t>(at) : std::nullopt, floor_character(editor, at)};
  }
  return PlainAnswer{std::nullopt, k <= 0.0f ? 0 : len};
}

}  // namespace

std::optional<std::pair<float, float>> clamp_into(const Rect& text, float x, float y) {
  // The negated comparisons also refuse a NaN size, and std::clamp needs a low bound that does not
  // exceed the high one.
  if (!(text.width >= 0.0f) || !(text.height >= 0.0f)) return std::nullopt;
  return std::pair{std::clamp(x, text.min_x(), text.max_x()), std::clamp(y, text.min_y(), text.max_y())};
}

std::uint64_t position_at_point(VantrelEditor& editor, float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!editor.document) return plain_position(editor, x, y, local, ctx).position;
  const ContentGeometry geo = content_geometry(editor, local, ctx);
  const auto snapshot = ensure_html_layout(editor, geo.text, ctx);
  const float vw = std::max(ctx.width, 1.0f), vh = std::max(ctx.height, 1.0f);
  // The document path uses the same pixel conversion as plain text, and a point without an offset
  // gives position 0.
  const auto at = html_offset_at_point(editor.engine(), *snapshot, (x - geo.text.min_x()) * 0.5f * vw,
                                       (geo.text.max_y() - y) * 0.5f * vh + editor.scroll_y);
  return std::min<std::uint64_t>(at.value_or(0), editor.rope.byte_len());
}

std::optional<std::uint64_t> plain_hit_at_point(VantrelEditor& editor, float x, float y, const Rect& local,
                                                const LayoutContext& ctx) {
  return plain_position(editor, x, y, local, ctx).hit;
}

bool place_caret_at_point(VantrelEditor& editor, float x, float y, const Rect& local, const LayoutContext& ctx,
                          bool extend) {
  const ContentGeometry geo = content_geometry(editor, local, ctx);
  const auto point = clamp_into(geo.text, x, y);
  if (!point) return false;
  // The remembered goals are dropped even when the caret ends up where it was.
  editor.goal_column.reset();
  editor.goal_x.reset();
  const std::uint64_t len = editor.rope.byte_len();
  const std::uint64_t p = std::min(position_at_point(editor, point->first, point->second, local, ctx), len);
  bool changed = false;
  if (extend) {
    // Extending keeps the active selection's anchor, or starts one at the caret: from a bare caret
    // at 5, a point at 9 selects 5 to 9, and dragging back to 5 closes the selection again.
    const std::uint64_t fixed = editor.selection_active ? editor.selection_anchor : editor.cursor;
    const bool was_active = editor.selection_active != 0;
    changed = p != editor.cursor;
    editor.cursor = p;
    editor.selection_anchor = fixed;
    editor.selection_active = p != fixed ? 1 : 0;
    changed = changed || was_active != (editor.selection_active != 0);
  } else if (p == editor.cursor) {
    changed = editor.selection_active != 0;
    editor.selection_active = 0;
  } else {
    editor.cursor = p;
    editor.selection_active = 0;
    changed = true;
  }
  if (changed) editor.caret_epoch = editor.now();
  return changed;
}

bool set_selection_range(VantrelEditor& editor, std::uint64_t a, std::uint64_t b) {
  const std::uint64_t len = editor.rope.byte_len();
  const std::uint64_t c = std::min(a, len), d = std::min(b, len);
  const std::uint64_t lo = std::min(c, d), hi = std::max(c, d);
  // Must be worked out before the fields are overwritten. The same range with its caret at the low
  // end does not count as the same, because the caret still has to move.
  const bool same = editor.selection_active && std::min(editor.selection_anchor, editor.cursor) == lo &&
                    std::max(editor.selection_anchor, editor.cursor) == hi && lo != hi && editor.cursor == hi;
  if (c == d) {
    editor.cursor = c;
    editor.selection_active = 0;
  } else {
    editor.selection_anchor = lo;
    editor.cursor = hi;
    editor.selection_active = 1;
  }
  if (same) return false;
  editor.caret_epoch = editor.now();
  return true;
}

// For "abc", offset 1 gives [1, 2), while 3 or anything larger gives the last character, [2, 3).
std::optional<ByteRange> character_range_at(const VantrelEditor& editor, std::uint64_t offset) {
  const std::uint64_t len = editor.rope.byte_len();
  if (len == 0) return std::nullopt;
  const std::uint64_t e = std::min(offset, len);
  const ByteRange r = e < len ? ByteRange{floor_character(editor, e), next_character(editor, e)}
                              : ByteRange{previous_character(editor, e), e};
  if (r.first >= r.second) return std::nullopt;
  return r;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
