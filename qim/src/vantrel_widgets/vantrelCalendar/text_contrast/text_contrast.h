#pragma once
// Users pick the colours of their calendars, so text drawn on an event bar or
// a selection label cannot have a fixed colour. These pick black or white,
// whichever reads better by a perceptual lightness contrast (version 0.0.98G
// constants of the accessible perceptual contrast model).

#include <array>
#include <cstdint>

namespace qim::vantrel_widgets::vantrel_calendar {

inline constexpr std::uint32_t kBlackText = 0xff000000u;
inline constexpr std::uint32_t kWhiteText = 0xffffffffu;

/// Opaque black or white (ARGB) for text on a linear-light fill; a tie gives black.
std::uint32_t contrast_text_colour(const std::array<float, 3>& linear_fill);
/// Signed lightness contrast of sRGB-encoded text on an sRGB-encoded
/// background: positive for dark text on light, negative for light on dark,
/// 0 when too small to matter.
double lightness_contrast(const std::array<double, 3>& background, const std::array<double, 3>& text);

}  // namespace qim::vantrel_widgets::vantrel_calendar
