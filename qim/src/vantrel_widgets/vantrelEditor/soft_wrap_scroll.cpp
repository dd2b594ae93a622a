/*
 * Holds the scroll position of soft-wrapped text as an anchor, a block, a row in it and an offset,
 * and converts it to and from content pixels. An anchor stays on the same text when heights above
 * it change, which a pixel offset would not. The window functions measure the blocks around the
 * view and the caret ahead of the progressive pass, and row scrolling measures the blocks it
 * crosses. New heights go into the blocks first and then through update_chunk_heights, which must
 * run before a pixel position is derived.
 */
#include "vantrel_widgets/vantrelEditor/soft_wrap_scroll.h"

#include <algorithm>
#include <cmath>

#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

// The cache must hold at least one block, or the subtraction wraps round; refresh_anchor_geometry
// checks this first.
std::size_t top_block(const VantrelEditor& editor, const SoftWrapCache& cache) {
  const std::size_t last = cache.blocks.size() - 1;
  if (editor.follow_end) return last;
  if (editor.anchor_valid) return std::min<std::size_t>(editor.anchor_line, last);
  return cache.block_at(editor.scroll_y);
}

bool store_height(SoftWrapBlock& block, float h) {
  // A NaN never equals itself, so an unknown height counts as changed.
  const bool changed = !(block.height == h);
  block.height = h;
  return changed;
}

}  // namespace

void refresh_anchor_geometry(VantrelEditor& editor, SoftWrapCache& cache, float w, float f, float l) {
  if (cache.blocks.empty()) return;
  const std::size_t d = top_block(editor, cache);
  const float h = measure_soft_wrap_block(editor, cache.blocks[d], w, f, l);
  // Rows of the top block hidden above the view must be covered too. With a 600 px view, 20 px
  // rows, a 100 px block and anchor row 3, 660 px are needed; a row beyond the block adds at most
  // 80.
  const float needed = std::max(editor.viewport_height, l) +
                       std::min(static_cast<float>(editor.anchor_row) * l, std::max(h - l, 0.0f));
  measure_block_window(editor, cache, d >= 8 ? d - 8 : 0, d, needed, w, f, l);
  if (editor.focused && editor.reveal_caret) {
    const std::size_t k = editor.rope.byte_to_line(std::min<std::size_t>(editor.cursor, editor.rope.byte_len()));
    // One row's height is enough here, so measuring stops once the caret's own block is known.
    measure_block_window(editor, cache, k >= 8 ? k - 8 : 0, k, l, w, f, l);
  }
}

// Measures from block s on, but counts heights towards needed from block a on, so the blocks
// before a are extra. It stops when needed is reached or the text ends, and re-sums chunks once
// for the whole range, and not at all if no height changed.
void measure_block_window(VantrelEditor& editor, SoftWrapCache& cache, std::size_t s, std::size_t a, float needed,
                          float w, float f, float l) {
  const std::size_t n = cache.blocks.size();
  if (s >= n) return;
  bool changed = store_height(cache.blocks[s], measure_soft_wrap_block(editor, cache.blocks[s], w, f, l));
  std::size_t last = s;
  float sum = 0;
  bool done = false;
  if (s >= a) {
    if (cache.blocks[s].height >= needed) {
      if (changed) update_chunk_heights(cache, s, s + 1, l);
      if (changed) ++cache.height_revision;
      return;
    }
    sum = cache.blocks[s].height;
  }
  for (std::size_t i = s + 1; i < n && !done; ++i) {
    changed |= store_height(cache.blocks[i], measure_soft_wrap_block(editor, cache.blocks[i], w, f, l));
    last = i;
    if (i >= a) {
      sum += cache.blocks[i].height;
      done = sum >= needed;
    }
  }
  if (changed) {
    update_chunk_heights(cache, s, last + 1, l);
    ++cache.height_revision;
  }
}

float anchor_y(const VantrelEditor& editor, const SoftWrapCache& cache, float line_px) {
  if (cache.blocks.empty()) return 0.0f;
  return cache.block_top(std::min<std::size_t>(editor.anchor_line, cache.blocks.size() - 1)) +
         static_cast<float>(editor.anchor_row) * line_px + editor.anchor_offset;
}

// The inverse of anchor_y. For offset 285 in a block of three 20 px rows with its top at 240, the
// row is 2; the remaining 5 px are kept with smooth_anchor and dropped otherwise.
void set_anchor_from_offset(VantrelEditor& editor, const SoftWrapCache& cache, float o, float l) {
  if (cache.blocks.empty()) {
    editor.anchor_valid = 0;
    editor.anchor_line = 0;
    editor.anchor_row = 0;
    return;
  }
  const std::size_t b = cache.block_at(std::max(o, 0.0f));
  const float y = cache.block_top(b);
  const float h = cache.blocks[b].height;
  const auto rows = block_rows(std::max(h, 1.0f), l);
  const float row = std::max(std::floor((o - y) / l), 0.0f);
  editor.anchor_line = b;
  // An offset past the end of the text still lands in the last block, so the row is held to that
  // block's last one.
  editor.anchor_row = std::min<std::uint64_t>(static_cast<std::uint64_t>(row), rows - 1);
  editor.anchor_offset = 0;
  editor.anchor_valid = 1;
  if (editor.smooth_anchor)
    editor.anchor_offset = std::max(o - (y + l * static_cast<float>(editor.anchor_row)), 0.0f);
}

bool scroll_soft_wrap_rows(VantrelEditor& editor, SoftWrapCache& cache, float x, std::int64_t n) {
  if (cache.blocks.empty()) return false;
  const std::size_t last_block = cache.blocks.size() - 1;
  std::size_t b = 0;
  std::uint64_t r = 0;
  if (editor.anchor_valid) {
    b = std::min<std::size_t>(editor.anchor_line, last_block);
    r = editor.anchor_row;
  } else if (editor.first_visible_block) {
    b = std::min<std::size_t>(*editor.first_visible_block, last_block);
    r = static_cast<std::uint64_t>(std::max(
        std::floor((editor.scroll_y - cache.block_top(b)) / std::max(editor.line_height_px, 1.0f)), 0.0f));
  } else {
    b = cache.block_at(editor.scroll_y);
  }
  const std::size_t start_block = b;
  const std::uint64_t start_row = r;
  const float width = std::max(editor.layout_width, 1.0f);
  const float font = std::max(editor.font_size_px, 1.0f);
  const float row_px = std::max({x, std::max(editor.line_height_px, font), font});
  std::size_t lo = b, hi = b;
  bool changed = false;
  auto rows_of = [&](std::size_t i) {
    SoftWrapBlock& block = cache.blocks[i];
    // Without a usable layout width there is nothing to wrap against, so the stored height gives
    // the row count.
    const float h = width > 1.0f ? measure_soft_wrap_block(editor, block, width, font, row_px) : block.height;
    const std::uint64_t rows = block_rows(h, std::max(row_px, 1.0f));
    changed |= store_height(block, static_cast<float>(rows) * x);
    lo = std::min(lo, i);
    hi = std::max(hi, i);
    return rows;
  };
  if (n > 0) {
    auto left = static_cast<std::uint64_t>(n);
    std::uint64_t rows = rows_of(b);
    // From row 1 of a 3-row block, going down 4 uses 2 steps to reach row 0 of the next block and
    // the other 2 to reach its row 2. In the last block the move stops at the last row.
    while (left > rows - r - 1) {
      if (b == last_block) {
        r = rows - 1;
        left = 0;
        break;
      }
      left -= rows - r;
      ++b;
      r = 0;
      rows = rows_of(b);
    }
    r += left;
  } else if (n < 0) {
    auto left = static_cast<std::uint64_t>(-n);
    // Leaving a block upwards costs r + 1 steps and lands on the previous block's last row. From
    // row 1, going up 3 into a 4-row block ends on its row 2.
    while (left > r) {
      if (b == 0) {
        r = 0;
        left = 0;
        break;
      }
      left -= r + 1;
      --b;
      r = rows_of(b) - 1;
    }
    r -= left;
  }
  if (changed) {
    update_chunk_heights(cache, lo, hi + 1, x);
    ++cache.height_revision;
  }
  const bool moved = b != start_block || r != start_row;
  // An unmoved, valid anchor is left alone so that its sub-row offset survives.
  if (moved || !editor.anchor_valid) {
    editor.anchor_line = b;
    editor.anchor_row = r;
    editor.anchor_offset = 0;
    editor.anchor_valid = 1;
  }
  const float y = anchor_y(editor, cache, std::max(x, 1.0f));
  // The limit is one row short of the total height, so the last row can still reach the top of the
  // view.
  editor.scroll_y = std::clamp(y, 0.0f, std::max(cache.total_height - std::max(x, 1.0f), 0.0f));
  return moved;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
