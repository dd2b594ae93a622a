#pragma once
// The pointer helpers of the editor's gestures: the gutter line under a point,
// scrolling while a drag selection leaves the text area, the empty area below
// the text, and copying one line from the gutter.

#include <cstdint>
#include <optional>

#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_editor {

class VantrelEditor;

/// The document line whose gutter row is under the point; none off the gutter or without one.
std::optional<std::uint64_t> gutter_line_at(VantrelEditor& editor, float x, float y, const Rect& local,
                                            const LayoutContext& ctx);
/// Over a gutter row: marks it hovered and copies its line; whether the point was on one.
bool copy_gutter_line_at(VantrelEditor& editor, float x, float y, const Rect& local, const LayoutContext& ctx);
/// While a selection is active and the point is above or below the text area, scrolls toward it.
bool autoscroll_toward_point(VantrelEditor& editor, float x, float y, const Rect& local, const LayoutContext& ctx);
/// Whether the point lies below the last line and the whole text is shown above it.
bool is_below_last_line(VantrelEditor& editor, float x, float y, const Rect& local, const LayoutContext& ctx);
/// Puts line `line` on the clipboard without its line feed.
void copy_line_to_clipboard(VantrelEditor& editor, std::uint64_t line);

}  // namespace qim::vantrel_widgets::vantrel_editor
