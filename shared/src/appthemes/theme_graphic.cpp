/*
 * Fills the framework's record for one placed drawing from a name, a size, an anchor and a tint.
 */
#include "appthemes/theme_graphic.h"

#include "appthemes/super_pink_graphics.h"
#include "vantrel_icon/linear_colour.h"

namespace qim_app_shared::appthemes {

qim::vantrel_theme::ThemeGraphicSource theme_graphic(std::string_view drawing, float width, float height,
                                                     std::array<float, 2> anchor, std::array<float, 4> tint,
                                                     bool flag) {
  qim::vantrel_theme::ThemeGraphicSource g;
  // The icon is borrowed, and null when no drawing has this name.
  g.icon = super_pink_graphic(drawing);
  g.width = width;
  g.height = height;
  // After the anchor come the tint's alpha and a zero; the tint's colour travels in value.
  g.placement = {anchor[0], anchor[1], tint[3], 0.0f};
  g.value = qim::vantrel_icon::colour_pack_srgb8(tint);
  g.kind = 0;
  g.flags = {std::uint8_t(flag ? 1 : 0), 0, 0, 0, 0};
  return g;
}

}  // namespace qim_app_shared::appthemes
