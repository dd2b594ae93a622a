/*
 * Draws the round help button and, on a tap, passes its topic's text to the registry's on_show
 * callback. The constructor takes colours from the theme once, and render picks among them by the
 * press and hover state in m_press. A tap looks the text up anew, so it follows the registry's
 * current language.
 */
#include "vantrel_widgets/vantrelHelper/vantrel_helper.h"

#include <algorithm>

#include "vantrel_icon/icon_catalog.h"
#include "vantrel_icon/linear_colour.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelIcon/icon_image.h"

namespace qim::vantrel_widgets::vantrel_helper {

VantrelHelperButton::VantrelHelperButton(std::string help_topic, HelpRegistryRef help_registry, float side,
                                         float icon_side)
    : topic(std::move(help_topic)), registry(std::move(help_registry)), size(side), icon_size(icon_side) {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  icon = vantrel_icon::icon_catalog_find(kHelpIcon);
  surface.fill = Rgba{t.control_fill[0], t.control_fill[1], t.control_fill[2], 1.0f};
  surface.decoration = WidgetDecoration::uniform(t.control_border, 1.0f, 10000.0f);  // a circle
  hover_overlay = t.control_hover_tint;
  pressed_overlay = t.control_pressed_tint;
  icon_tint = t.text_colour;
}

void VantrelHelperButton::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  const bool pressed = m_press.pressed, hovered = m_press.hovered;
  // Falls back step by step: a pressed button without a pressed surface uses the hovered one, then
  // the plain one. The icon tint below follows the same order.
  const SurfaceStyle& s = pressed && pressed_surface   ? *pressed_surface
                          : (pressed || hovered) && hovered_surface ? *hovered_surface
                                                                    : surface;
  paint_surface_shadow(out, local, ctx, s);
  paint_decoration(out, local, ctx, s);
  paint_border(out, local, ctx, s);
  // Overlays go over the chosen surface, and a button both hovered and pressed gets both.
  if (hovered) paint_surface(out, local, ctx, hover_overlay, s.decoration);
  if (pressed) paint_surface(out, local, ctx, pressed_overlay, s.decoration);
  // The keyboard's ring takes the icon's colour, round the circle.
  if (m_focused)
    paint_surface_border(out, local, ctx, WidgetDecoration::uniform(vantrel_icon::colour_unpack_linear(icon_tint), 2.0f, 10000.0f));
  // Without a catalogue icon the surface and the focus ring are still drawn.
  if (!icon) return;
  const std::uint32_t tint = pressed && pressed_tint ? *pressed_tint
                             : (pressed || hovered) && hovered_tint ? *hovered_tint
                                                                    : icon_tint;
  // The icon shares the button's centre and never outgrows it.
  const float w = std::min(ctx.px_to_units_x(icon_size), local.width);
  const float h = std::min(ctx.px_to_units_y(icon_size), local.height);
  display_list_append(out, prepare_icon_image({icon, std::nullopt, tint}, Rect{local.x, local.y, w, h}, ctx,
                                              "qim::vantrel_widgets::vantrel_helper",
                                              "failed to prepare VantrelHelperButton help icon for '"));
}

// A miss leaves the press state alone. A hit clears it and returns true, even when there is no
// registry, entry or callback.
bool VantrelHelperButton::tap(float x, float y, const Rect& local, const LayoutContext&) {
  if (!local.contains(x, y)) return false;
  m_press = {};
  if (!registry) return true;
  const auto entry = registry->find(topic);
  // Both the shared pointer and the function inside it may be empty, and calling an empty
  // std::function throws.
  if (entry && registry->on_show && *registry->on_show)
    (*registry->on_show)(topic, entry->language, entry->text->text, entry->text->second);
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_helper
