/*
 * Paints the bar in layers, back to front: shadow, decoration, border, then the title. The surface
 * is built from the current theme at every render, so a theme change shows at the next one.
 */
#include "vantrel_widgets/vantrelAppBar/vantrel_app_bar.h"

#include <algorithm>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_widgets::vantrel_app_bar {
namespace {

// True for an empty string too, since all_of holds on an empty range; tab to carriage return
// covers the ASCII line breaks.
bool blank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); });
}

}  // namespace

SurfaceStyle VantrelAppBar::surface() const {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  SurfaceStyle s;
  s.fill = Rgba{t.window_background[0], t.window_background[1], t.window_background[2], 1.0f};
  const BorderSide line = BorderSide::solid(t.divider, 1.0f);
  if (divider_edge == DividerEdge::Top) s.decoration.top = line;
  else s.decoration.bottom = line;
  if (shadow) s.shadow = *shadow;
  return s;
}

void VantrelAppBar::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  const SurfaceStyle s = surface();
  paint_surface_shadow(out, local, ctx, s);
  paint_decoration(out, local, ctx, s);
  paint_border(out, local, ctx, s);
  // This comes after the surface is painted, so a bar without a title still shows its background
  // and divider.
  if (blank(title)) return;
  const float height_px = local.height / ctx.px_to_units_y(1.0f);
  vantrel_text::VantrelText text(title);
  // The floors take over below 50 px of bar height for the font and about 47 px for the line.
  text.font_size = std::max(0.32f * height_px, 16.0f);
  text.line_height = std::max(0.38f * height_px, 18.0f);
  text.colour = vantrel_theme::theme().text_colour;
  text.alignment = 2;
  text.overflow = vantrel_text::TextOverflow::Visible;
  const Rect box{local.x, local.y, std::max(local.width * 0.64f, 0.0f), std::max(local.height * 0.64f, 0.0f)};
  text.render(out, box, ctx);
}

}  // namespace qim::vantrel_widgets::vantrel_app_bar
