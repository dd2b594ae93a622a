#pragma once
// Colours the wellbeing widgets take from stored texts: an activity's nine
// state colours from its hexadecimal colour, and a calendar row's colour.
// The colour texts are sRGB; the results are linear light.

#include <span>
#include <string>
#include <string_view>
#include <optional>

#include "vantrel_colour/contrast.h"
#include "vantrel_colour/hex_colour.h"

namespace qim::vantrel_theme::wellbeing {

/// Opaque linear-light colour of sRGB bytes.
Rgba linear_colour(const vantrel_colour::RgbBytes& bytes);

/// The state colours of one activity: its colour A (or "#5DADEC" when the text
/// does not parse) and the neutral N (or "#DEDEDE"): A, N, A, N + 35 % of the
/// way to A, N four times, A.
vantrel_colour::ContrastPalette wellbeing_activity_colour(std::string_view colour, std::string_view neutral);

/// The linear colour of a calendar row's eighth column; none when the row is
/// shorter or the text does not parse.
std::optional<Rgba> row_colour(std::span<const std::string> columns);

}  // namespace qim::vantrel_theme::wellbeing
