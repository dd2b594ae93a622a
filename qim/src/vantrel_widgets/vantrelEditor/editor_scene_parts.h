#pragma once
// Names shared by the editor's painting and scrolling.

#include <cstdint>

namespace qim::vantrel_widgets::vantrel_editor {

/// The scene part holding the scrolled content (gutter labels, selection, text, caret).
inline constexpr std::uint64_t kTextPart = 1;

/// A logical length as text requests take it: × scale, at least 1, rounded to a quarter pixel.
float text_row_px(float logical, float scale);

}  // namespace qim::vantrel_widgets::vantrel_editor
