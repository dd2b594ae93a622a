/*
 * Paints the drawer's surface and pictures, places its dismiss button and header, and turns
 * requests for closing or rebuilding into a layout callback. Drawing and placing both depend on
 * the resolved side, which may be read off the rectangle stored by the last on_arranged(). A close
 * travels through the shared flags: drawer_dismiss() raises them, the take_ methods report them to
 * the controller, and take_layout_callback() consumes the close and passes it to
 * run_dismiss_sync().
 */
#include "vantrel_widgets/vantrelDrawer/vantrel_drawer.h"

#include <algorithm>
#include <utility>

#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/image_paint.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelDrawer/dismiss_sync.h"

namespace qim::vantrel_widgets::vantrel_drawer {
namespace {

constexpr std::string_view kDismissIcon = "qim-drawer-dismiss";

// The picture's image placed so that its source rectangle fills `drawn`,
// clipped to `drawn`.
ImagePrimitive picture_primitive(const DrawerPicture& p, const Rect& drawn, const std::array<float, 4>& radii) {
  std::array<float, 4> src = p.source;
  // Clamped before the sizes are cut below, because the room left for them depends on the start.
  for (float& v : src) v = std::clamp(v, 0.0f, 1.0f);
  const float sw = std::min(src[2], 1.0f - src[0]), sh = std::min(src[3], 1.0f - src[1]);
  ImagePrimitive img = std::move(image_display_list({p.image, p.tint, radii}, drawn).images.front());
  // A whole source needs no clipping. One with no width or height left shows the whole image
  // instead, which also keeps the divisions below away from zero.
  if (sw > 0.0f && sh > 0.0f && (sw < 1.0f || sh < 1.0f)) {
    const float full_w = drawn.width / sw, full_h = drawn.height / sh;
    // For a 200 px box showing the right half, the full image is 400 px wide and starts 200 px
    // left of the box. The vertical offset is added because y points up.
    const float left = drawn.min_x() - src[0] * full_w, top = drawn.max_y() + src[1] * full_h;
    img.rect = Rect{left + full_w * 0.5f, top - full_h * 0.5f, full_w, full_h};
    img.frame = drawn;
  }
  return img;
}

}  // namespace

// Theme colours are copied here, so a drawer keeps them when the theme changes later.
VantrelDrawer::VantrelDrawer(DrawerSide drawer_side) : side(drawer_side) {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  surface_colour = Rgba{t.surface_fill[0], t.surface_fill[1], t.surface_fill[2], 1.0f};
  separator_colour = t.separator;
  dismiss.icon = vantrel_icon::icon_catalog_find(kDismissIcon);
  dismiss.style = vantrel_button::ButtonStyle::bordered_from_theme();
}

// A decoration replaces the side's radii altogether, even where its own are zero.
std::array<float, 4> VantrelDrawer::logical_radii() const {
  return decoration ? decoration->corner_radii : drawer_side_radii(resolved_side());
}

void VantrelDrawer::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  WidgetDecoration outline;
  if (decoration) {
    outline = *decoration;
  } else {
    const BorderSide line = BorderSide::solid(separator_colour, 1.0f);
    outline = WidgetDecoration{line, line, line, line, drawer_side_radii(resolved_side())};
  }
  if (decoration_uniform_border(outline)) {
    paint_surface(out, local, ctx, surface_colour, outline);
  } else {
    // Mixed or absent sides: the fill keeps the rounding, the sides are drawn one by one.
    paint_rounded_rect(out, local, ctx, outline.corner_radii, surface_colour, {}, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    paint_surface_border(out, local, ctx, outline);
  }
  // The same radii as the drawer's clip, so a picture reaching a corner is rounded with it.
  const std::array<float, 4> radii = corner_radii(local, ctx);
  for (const DrawerPicture& p : pictures) {
    if (auto drawn = drawer_picture_rect(p, local, ctx)) out.images.push_back(picture_primitive(p, *drawn, radii));
  }
}

std::array<float, 4> VantrelDrawer::corner_radii(const Rect& local, const LayoutContext& ctx) const {
  return physical_corner_radii(logical_radii(), local, ctx);
}

void VantrelDrawer::on_arranged(const Rect& rect, const LayoutContext& ctx) {
  (void)ctx;
  // Has to run before the new rectangle is stored, since resolved_side() still reads the old one.
  // A drawer moved from the left to the right edge swaps its rounded corners and is redrawn.
  if (side == DrawerSide::FromRect && resolve_drawer_side(side, rect) != resolved_side()) m_redraw = true;
  m_window_rect = rect;
}

bool VantrelDrawer::scroll_by_wheel(float delta, const LayoutContext& ctx) {
  // Without a handler the scroll is reported as not handled; otherwise the handler's answer is
  // returned as it is.
  return scroll_handler && scroll_handler(DrawerScroll::Wheel, delta, ctx);
}

bool VantrelDrawer::scroll_by_drag(float delta, const LayoutContext& ctx) {
  return scroll_handler && scroll_handler(DrawerScroll::Drag, delta, ctx);
}

std::optional<std::vector<ChildPlacement>> VantrelDrawer::arrange_children(const Rect& local,
                                                                           const std::vector<ChildLayout>& children,
                                                                           const LayoutContext& ctx) {
  // Taken from the stored window rectangle: `local` is centred on the origin and cannot tell which
  // edge the drawer is on.
  const DrawerSide resolved = resolved_side();
  const Rect cell = dismiss_cell(local, {dismiss.icon_box, dismiss.button_size, dismiss.margin}, resolved, ctx);
  std::vector<ChildPlacement> out;
  out.reserve(children.size());
  for (const ChildLayout& child : children) {
    // A hidden button still gets a placement, so the result has one entry for each child, in the
    // children's order.
    if (dismiss_button && child.id == *dismiss_button) {
      out.push_back(dismiss.show ? ChildPlacement{cell, true} : ChildPlacement{child.requested, false});
    } else if (header && child.id == *header) {
      const auto rect = drawer_header_rect(local, cell, child.requested, dismiss.icon_box, resolved, ctx);
      // No rectangle means there is no room or nothing to show, and the header is hidden for this
      // layout.
      out.push_back(rect ? ChildPlacement{*rect, child.visible} : ChildPlacement{child.requested, false});
    } else {
      out.push_back(ChildPlacement{child.requested, child.visible});
    }
  }
  return out;
}

// Reading clears the flag, so one change asks for one frame.
bool VantrelDrawer::take_animation_request() { return std::exchange(shared->changed, false); }

bool VantrelDrawer::take_redraw_request() {
  if (std::exchange(m_redraw, false)) return true;
  // Left set on purpose: take_layout_callback() consumes it, and clearing it here would lose the
  // close before layout.
  return shared->close_requested;
}

std::optional<LayoutCallback> VantrelDrawer::take_layout_callback() {
  if (!shared->close_requested && !changed) return std::nullopt;
  // Both flags are cleared as they are copied, so a request raised after this point waits for the
  // next layout instead of being lost. The callback owns copies and a share of the state, and does
  // not refer to the drawer itself.
  DismissSync sync{.dismiss_button = dismiss_button, .header = header, .config = dismiss, .shared = shared,
                   .close = std::exchange(shared->close_requested, false), .rebuild = std::exchange(changed, false)};
  // Mutable because the sync data is moved out when it runs, so it serves for a single call.
  return LayoutCallback([sync = std::move(sync)](vantrel_controller::VantrelController& c, WidgetId id) mutable {
    run_dismiss_sync(c, id, std::move(sync));
  });
}

}  // namespace qim::vantrel_widgets::vantrel_drawer
