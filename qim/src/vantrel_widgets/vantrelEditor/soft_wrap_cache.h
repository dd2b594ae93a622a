#pragma once
// Per-line heights of soft-wrapped plain text. Each document line (a block)
// is estimated at one row until it is measured at the current width; blocks
// are summed per chunk of 128 so positions are found by a binary search over
// chunks plus at most 128 additions.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vantrelGlyph/text_layout_types.h"

namespace qim::vantrel_widgets::vantrel_editor {

class VantrelEditor;

struct BlockDisplay {
  std::string text;  // control characters shown as spaces
  /// The highlighter's styling of `text`, byte ranges relative to it; empty without a highlighter.
  std::vector<vantrel_glyph::TextSpan> runs;
  std::size_t char_count = 0;
  bool printable_ascii = false;
};

struct BlockMeasurement {
  float width = 0, font_px = 0, line_px = 0, height = 0;
};

struct SoftWrapBlock {
  static constexpr std::size_t kMaxMeasurements = 12;
  std::vector<BlockMeasurement> measurements;  // most recent first
  std::optional<BlockDisplay> display;
  std::uint64_t line = 0;
  float height = 0;
  float natural_width = 0;  // NaN until measured
};

struct SoftWrapChunk {
  static constexpr std::uint64_t kBlocks = 128;
  std::uint64_t first = 0, end = 0;
  float top = 0, height = 0;
};

struct SoftWrapKey {
  float width = 0, font_px = 0, line_px = 0;
  std::uint8_t monospace = 0, wrap_words = 0, settling = 0, pending = 0;
  bool operator==(const SoftWrapKey&) const = default;
};

struct SoftWrapCache {
  std::vector<SoftWrapBlock> blocks;
  std::vector<SoftWrapChunk> chunks;
  SoftWrapKey key;
  std::uint64_t revision = 0;
  std::uint64_t height_revision = 0;
  float created_font_px = 0, created_line_px = 0;
  std::uint8_t created_monospace = 0, created_wrap_words = 0;
  float total_height = 0;

  /// Top of block `i` in content px.
  float block_top(std::size_t i) const;
  /// The block holding content offset `y`: the last block past the end, 0 before the start.
  std::size_t block_at(float y) const;
};

/// The layout cache quantum in physical px (QIM_TEXT_LAYOUT_CACHE_QUANTUM_PHYSICAL, default 2), read once.
float layout_quantum();
/// A wrap width rounded to the quantum; huge and infinite widths pass unchanged.
float quantise_wrap_width(float width);

/// Replaces C0 controls other than tab, DEL and C1 controls by a space.
std::string clean_block_text(std::string_view text);
/// Byte range of line `line` without its final line feed.
std::pair<std::size_t, std::size_t> block_byte_range(const VantrelEditor& editor, std::uint64_t line);
BlockDisplay block_display(const VantrelEditor& editor, SoftWrapBlock& block);
/// The highlighter's spans for one line's shown text, clipped to whole characters of it, in the editor's face.
std::vector<vantrel_glyph::TextSpan> block_runs(const VantrelEditor& editor, std::string_view text);

/// Brings the cache up to date and runs at most one slice of the progressive pass.
void ensure_soft_wrap_cache(VantrelEditor& editor, float width, float font_px, float line_px);
float measure_soft_wrap_block(VantrelEditor& editor, SoftWrapBlock& block, float width, float font_px,
                              float line_px);
/// The request every soft-wrapped block is measured and laid out with, so both share one cached layout.
vantrel_glyph::TextRequest soft_wrap_request(const VantrelEditor& editor, std::string_view text,
                                             std::span<const vantrel_glyph::TextSpan> runs, float width,
                                             float font_px, float line_px);
/// Re-sums the chunks covering blocks [first, end) and every chunk top from the first of them on.
void update_chunk_heights(SoftWrapCache& cache, std::size_t first, std::size_t end, float min_total);
/// Restarts the progressive pass at the block at the top of the view; returns that block.
std::size_t restart_layout_pass(VantrelEditor& editor, const SoftWrapCache& cache);
/// After an edit of lines [first, first + removed] that left `added` + 1 lines there: replaces those
/// blocks by estimates, renumbers the later ones and re-sums chunks from the edited one; other heights stay.
void apply_line_edit(SoftWrapCache& cache, std::size_t first, std::size_t removed, std::size_t added,
                     std::uint64_t revision);
/// Rows of a block of height `h` at line height `line_px` (at least one).
std::uint64_t block_rows(float h, float line_px);

}  // namespace qim::vantrel_widgets::vantrel_editor
