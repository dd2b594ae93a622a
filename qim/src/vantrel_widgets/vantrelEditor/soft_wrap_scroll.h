#pragma once
// The soft-wrap scroll position is an anchor in the text (line, visual row,
// pixel offset) rather than a pixel offset, because heights not yet measured
// are estimates. These keep the anchor and the estimates consistent; callers
// hold the soft-wrap cache for writing.

#include <cstddef>
#include <cstdint>

namespace qim::vantrel_widgets::vantrel_editor {

class VantrelEditor;
struct SoftWrapCache;

/// Measures the blocks the next frame shows, from 8 blocks before the top one (and around a caret to reveal).
void refresh_anchor_geometry(VantrelEditor& editor, SoftWrapCache& cache, float width, float font_px, float line_px);
/// Measures blocks from `start` until those from `anchor` on cover `needed` px.
void measure_block_window(VantrelEditor& editor, SoftWrapCache& cache, std::size_t start, std::size_t anchor,
                          float needed, float width, float font_px, float line_px);
/// Moves the anchor by `rows` visual rows (positive down) and sets `scroll_y`; whether the anchor moved.
bool scroll_soft_wrap_rows(VantrelEditor& editor, SoftWrapCache& cache, float row_px, std::int64_t rows);
/// Sets the anchor to the row at content offset `offset`.
void set_anchor_from_offset(VantrelEditor& editor, const SoftWrapCache& cache, float offset, float line_px);
/// Content y of the anchor.
float anchor_y(const VantrelEditor& editor, const SoftWrapCache& cache, float line_px);

}  // namespace qim::vantrel_widgets::vantrel_editor
