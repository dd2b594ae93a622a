#pragma once
// One placed drawing of a theme, in the framework's record: the anchor point
// (fractions of the target box's width and height) in the first two places
// of `placement`, the tint as linear RGBA in the rest of it and `value` (as
// packed sRGB bytes), and the drawing's flag in the first flag byte.

#include <array>
#include <string_view>

#include "vantrel_theme/theme.h"

namespace qim_app_shared::appthemes {

qim::vantrel_theme::ThemeGraphicSource theme_graphic(std::string_view drawing, float width, float height,
                                                     std::array<float, 2> anchor, std::array<float, 4> tint,
                                                     bool flag);

}  // namespace qim_app_shared::appthemes
