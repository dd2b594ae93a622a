#pragma once
// The placeholder of an empty single-line field as it is drawn: whole when
// it fits the field's content box, else cut between grapheme clusters and
// ended in "…", so that a hint longer than its field (a translation runs
// longer) stays inside the field instead of running under its border.

#include <string>
#include <string_view>

#include "vantrel_widgets/vantrelText/text_request.h"

namespace qim::vantrel_widgets::vantrel_text_input {

/// `text` as drawn in `room_px` (physical px) on one line at `font_px` and
/// `line_px`: itself when it fits, else its longest start of whole clusters,
/// less trailing spaces and commas, followed by "…" (the mark alone when not
/// one cluster fits).
std::string fitted_placeholder(std::string_view text, float room_px, float font_px, float line_px,
                               const TextStyleBytes& style);

}  // namespace qim::vantrel_widgets::vantrel_text_input
