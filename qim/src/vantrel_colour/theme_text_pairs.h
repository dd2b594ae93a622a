#pragma once
// Which of a theme's text colours are drawn on which of its fills, and how
// much contrast each pair needs to stay readable (the WCAG 2 levels: 4.5:1 for
// body text, 3:1 for large text and icons). A palette is checked against this
// list, so light text on a light fill is caught before anyone sees it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "vantrel_theme/theme.h"

namespace qim::vantrel_colour {

using vantrel_theme::Rgba;

enum class TextSize : std::uint8_t { Body, LargeOrIcon };

inline constexpr float kBodyTextContrast = 4.5f;
inline constexpr float kLargeTextContrast = 3.0f;

/// The least contrast ratio text of this size needs.
float minimum_contrast(TextSize size);

/// One text colour on one fill, both in linear light; the roles are the
/// record's field names ("calendar_colours[5]" for a calendar colour).
struct TextOnFill {
  std::string_view text_role, fill_role;
  Rgba text{}, fill{};
  TextSize size = TextSize::Body;
};

/// Every pairing of a text colour with a fill it is drawn on that the record
/// defines: pages, controls, fields, menus, dialogs, the destructive style,
/// the accent-filled action and the calendar views' cells.
std::vector<TextOnFill> theme_text_pairs(const vantrel_theme::Theme& theme);

}  // namespace qim::vantrel_colour
