#pragma once
// The style flags of a text run's span (`TextSpan::style_flags`).

#include <cstdint>

namespace qim::vantrel_widgets {

/// Italic glyphs.
inline constexpr std::uint8_t kSpanItalic = 1;
/// A line under the glyphs, in the span's colour (the run's when the span has none).
inline constexpr std::uint8_t kSpanUnderline = 2;
/// Glyphs of the monospace face; without it a span is set in the sans face.
inline constexpr std::uint8_t kSpanMonospace = 4;

}  // namespace qim::vantrel_widgets
