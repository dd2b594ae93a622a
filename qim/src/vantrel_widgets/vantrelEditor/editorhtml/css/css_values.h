#pragma once
// Lengths and colours as the style computation reads them: px, %, em, rem and
// pt lengths; hexadecimal colours and seven names. Invalid texts give nothing.

#include <optional>
#include <string_view>

#include "vantrel_widgets/vantrelEditor/editorhtml/parsed_document.h"

namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css {

/// Unit None marks an invalid text.
StyleLength parse_css_length(std::string_view text, float em_base);
std::optional<RgbaColour> parse_css_colour(std::string_view text);
/// A finite decimal number: optional sign, fraction and exponent, nothing else.
std::optional<float> parse_css_number(std::string_view text);

}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css
