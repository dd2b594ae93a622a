#pragma once
// A one-line label (a button's, a chooser's) in the width its widget was
// given: as it is when it fits, else in a smaller font, a step at a time down
// to a floor, and only below that floor cut, ending in "..." so that the cut
// shows.

#include <string>
#include <string_view>

#include "vantrel_widgets/vantrelText/text_request.h"

namespace qim::vantrel_widgets {

/// The smallest font a label is shrunk to, as a share of its own.
inline constexpr float kLabelShrinkFloor = 0.8f;

struct FittedLabel {
  std::string text;
  float font_px = 0.0f, line_px = 0.0f;  // physical px
};

/// `text` fitted into `room_px` (physical px) at `font_px` and `line_px`.
FittedLabel fit_label_line(std::string_view text, float room_px, float font_px, float line_px,
                           const TextStyleBytes& style);

/// `text` as it is when it fits `room_px` (physical px) on one line at this
/// size, else its longest start that fits followed by `mark`: for labels whose
/// size is decided with their neighbours', so they may not shrink alone.
std::string cut_label_line(std::string_view text, float room_px, float font_px, float line_px,
                           const TextStyleBytes& style, std::string_view mark = "...");

}  // namespace qim::vantrel_widgets
