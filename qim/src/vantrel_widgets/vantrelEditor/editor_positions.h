#pragma once
// Turning a point into a text position in each of the editor's views, and
// the selection model the pointer operations change: caret placement,
// selection ranges, and the one-character range used when no selection is
// active. Points and rectangles are in window units local to the editor.

#include <cstdint>
#include <optional>
#include <utility>

#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_editor {

class VantrelEditor;

using ByteRange = std::pair<std::uint64_t, std::uint64_t>;

/// The point moved into `text`; none when `text` has a negative size (an editor narrower than its paddings).
std::optional<std::pair<float, float>> clamp_into(const Rect& text, float x, float y);

/// The text position under the point (not clamped here); at most the text length.
std::uint64_t position_at_point(VantrelEditor& editor, float x, float y, const Rect& local, const LayoutContext& ctx);
/// The position of an actual hit on plain text; none beside or between the laid-out lines.
std::optional<std::uint64_t> plain_hit_at_point(VantrelEditor& editor, float x, float y, const Rect& local,
                                                const LayoutContext& ctx);
/// Moves the caret to the point clamped into the text area, extending the selection or not; whether anything changed.
bool place_caret_at_point(VantrelEditor& editor, float x, float y, const Rect& local, const LayoutContext& ctx,
                          bool extend);
/// Selects [min, max) with the caret at the high end, or puts the caret there when a equals b.
bool set_selection_range(VantrelEditor& editor, std::uint64_t a, std::uint64_t b);
/// The character at `offset`, or the last one at the end; none in an empty text.
std::optional<ByteRange> character_range_at(const VantrelEditor& editor, std::uint64_t offset);

}  // namespace qim::vantrel_widgets::vantrel_editor
