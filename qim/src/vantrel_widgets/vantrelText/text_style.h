#pragma once
// A text style as widgets compare it to decide whether a text must be laid out again.

#include <array>
#include <cstdint>

namespace qim::vantrel_widgets::vantrel_text {

struct TextStyle {
  std::uint32_t family = 0;       // identifies the font choice
  std::array<float, 8> values{};  // sizes, spacing and colour components
  std::uint8_t flags = 0;
};

/// Exact equality; a NaN never equals, so a broken style always re-lays out.
bool text_style_eq(const TextStyle& a, const TextStyle& b);

}  // namespace qim::vantrel_widgets::vantrel_text
