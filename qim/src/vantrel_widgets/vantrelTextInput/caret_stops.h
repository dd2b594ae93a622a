#pragma once
// Caret positions in laid-out text, in the visual order of the glyphs: the
// stops between grapheme clusters, the caret's place for an offset and its
// affinity, hit testing, and selection rectangles that stay separate where
// mixed-direction runs are not contiguous. Lengths are physical px in layout
// coordinates (origin top-left, y down); offsets index the laid-out text.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "vantrelGlyph/text_layout_types.h"

namespace qim::vantrel_widgets::vantrel_text_input {

/// side 1: the leading edge of the cluster starting at `offset`; 0: the trailing
/// edge of the cluster ending there.
struct CaretStop {
  std::uint64_t offset = 0;
  float x = 0.0f;
  std::uint8_t side = 1;
  bool operator==(const CaretStop&) const = default;
};

struct CaretGeometry {
  std::size_t line = 0;
  float x = 0.0f, top = 0.0f, height = 0.0f;
};

struct LayoutHit {
  std::uint64_t offset = 0;
  std::uint8_t side = 1;
};

struct SelectionBox {
  float x = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
};

std::vector<CaretStop> caret_stops(const vantrel_glyph::TextLayout& layout, std::size_t line, std::string_view text);
/// None for a layout without lines.
std::optional<CaretGeometry> caret_geometry(const vantrel_glyph::TextLayout& layout, std::string_view text,
                                            std::uint64_t offset, std::uint8_t affinity);
std::optional<LayoutHit> hit_test_layout(const vantrel_glyph::TextLayout& layout, std::string_view text, float x,
                                         float y);
/// One box per visually contiguous run per line of [start, end); runs at most 1 px apart merge.
std::vector<SelectionBox> selection_boxes(const vantrel_glyph::TextLayout& layout, std::string_view text,
                                          std::uint64_t start, std::uint64_t end);

}  // namespace qim::vantrel_widgets::vantrel_text_input
