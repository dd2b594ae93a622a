#pragma once
// Keeping colours legible against their backgrounds: WCAG-style luminance
// ratios on the stored components (no transfer function), with 0.179 as the
// line between light and dark backgrounds.

#include <array>
#include <span>

#include "vantrel_theme/theme.h"

namespace qim::vantrel_colour {

using vantrel_theme::Rgba;

/// 0.2126 R + 0.7152 G + 0.0722 B of the stored components.
float luminance(const Rgba& c);
/// The WCAG 2 contrast ratio (1 to 21) of two colours held in linear light, as
/// theme fills are: (lighter + 0.05) / (darker + 0.05) of their luminances.
float contrast_ratio(const Rgba& a, const Rgba& b);
/// Darkens (light first reference) or lightens (dark first reference) `colour`
/// until it reaches `ratio` against the first `count` references; alpha becomes 1.
Rgba ensure_contrast(const Rgba& colour, std::span<const Rgba> references, std::size_t count, float ratio);

/// Nine state colours kept legible on the theme's surface and background
/// (pulled 22 % towards the surface), in order: success, danger, strong
/// accent, accent, border, neutral, soft neutral, outline, selection.
using ContrastPalette = std::array<Rgba, 9>;
ContrastPalette derive_contrast_colours(const vantrel_theme::Theme& theme);

}  // namespace qim::vantrel_colour
