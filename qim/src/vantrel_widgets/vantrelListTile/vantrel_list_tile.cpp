#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"

#include <algorithm>
#include <cmath>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelIcon/icon_image.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_widgets::vantrel_list_tile {
namespace {

bool is_blank(const WidgetDecoration& d) { return decoration_eq(d, WidgetDecoration{}); }

// A box in logical px from the tile's top-left to a rectangle of `local`.
Rect to_local(const TileBox& b, const Rect& local, const LayoutContext& ctx) {
  const float w = ctx.px_to_units_x(b.width), h = ctx.px_to_units_y(b.height);
  return Rect{local.min_x() + ctx.px_to_units_x(b.left) + w * 0.5f, local.max_y() - ctx.px_to_units_y(b.top) - h * 0.5f,
              w, h};
}

void draw_text(DisplayList& out, const std::string& text, const Rect& box, const LayoutContext& ctx, float size,
               std::uint32_t colour, std::uint8_t alignment, vantrel_text::TextOverflow overflow, bool emphasis) {
  if (text.empty()) return;
  vantrel_text::VantrelText t(text);
  t.font_size = size;
  t.line_height = 1.2f * size;
  t.colour = colour;
  t.alignment = alignment;
  t.overflow = overflow;
  t.emphasis = emphasis;
  t.render(out, box, ctx);
}

}  // namespace

// How far the child a focused tile hosts stands back from the tile's edge,
// so that the focus ring shows around it.
constexpr float kRingGap = 3.0f;

bool VantrelListTile::set_focused(bool focus) {
  if (std::exchange(m_focused, focus) == focus) return false;
  if (hosts_child) m_relayout = true;
  return true;
}

bool VantrelListTile::acts_on_tap() const {
  return (on_tap && *on_tap) || (on_activate && *on_activate) || selection != nullptr;
}

bool VantrelListTile::is_selected() const {
  if (selected_query && *selected_query && (*selected_query)()) return true;
  return selection && own_id && selection->contains(*own_id);
}

void VantrelListTile::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  const bool selected = is_selected();
  WidgetDecoration deco = base_decoration;
  Rgba fill = base_fill;
  if (selected && selected_style) {
    deco = selected_style->decoration;
    fill = selected_style->fill;
  }
  if (fill[3] > 0.0f || !is_blank(deco)) paint_surface(out, local, ctx, fill, deco);
  if (m_press.pressed) {
    const TileStyle s = pressed_style.value_or(TileStyle{deco, pressed_fill});
    paint_surface(out, local, ctx, s.fill, s.decoration);
  } else if (m_press.hovered && (!selected || (flags & kHoverWhileSelected))) {
    const TileStyle s = hover_style.value_or(TileStyle{deco, hover_fill});
    paint_surface(out, local, ctx, s.fill, s.decoration);
  }
  if (m_focused) paint_surface_border(out, local, ctx, control_focus_ring());
  if (!hosts_child) render_content(out, local, ctx);
}

void VantrelListTile::render_content(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  TileLayoutInput in;
  in.width = ctx.units_to_px_x(local.width);
  in.height = ctx.units_to_px_y(local.height);
  in.title_size = title_size;
  in.detail_size = detail_size;
  in.extra_lines = extra_lines.size();
  in.leading_gap = leading_gap;
  in.value_width_fraction = value_width_fraction;
  in.has_icon = leading_icon != nullptr;
  in.has_swatch = swatch_kind == 1;
  in.chevron = chevron;
  in.stacked = stacked;
  in.has_title = !title.empty();
  in.has_subtitle = !subtitle.empty();
  if (in.has_subtitle && !stacked && !value_width_fraction) {
    vantrel_text::VantrelText measure(subtitle);
    measure.font_size = detail_size;
    measure.line_height = 1.2f * detail_size;
    const float quantum = 0.25f / ctx.scale;
    in.subtitle_measured_width = std::ceil(measure.intrinsic_width(ctx).value_or(0.0f) / quantum) * quantum + quantum;
  }
  const TileLayout l = list_tile_layout(in);
  using vantrel_text::TextOverflow;
  if (l.chevron)
    draw_text(out, "\u203A", to_local(*l.chevron, local, ctx), ctx, 1.25f * detail_size, chevron_colour, 1,
              TextOverflow::Visible, false);
  if (l.icon)
    display_list_append(out, prepare_icon_image({leading_icon, 20.0f, primary_colour}, to_local(*l.icon, local, ctx), ctx));
  if (l.swatch) {
    SurfaceStyle s;
    s.fill = swatch_colour;
    s.decoration.corner_radii = {4.8f, 4.8f, 4.8f, 4.8f};
    paint_surface_style(out, to_local(*l.swatch, local, ctx), ctx, s);
  }
  if (l.title)
    draw_text(out, title, to_local(*l.title, local, ctx), ctx, title_size, primary_colour, 0, TextOverflow::Ellipsis,
              true);
  if (l.subtitle)
    draw_text(out, subtitle, to_local(*l.subtitle, local, ctx), ctx, detail_size, secondary_colour,
              l.subtitle_end_aligned ? 1 : 0, TextOverflow::Ellipsis, false);
  for (std::size_t k = 0; k < l.extra_lines.size(); ++k)
    draw_text(out, extra_lines[k], to_local(l.extra_lines[k], local, ctx), ctx, detail_size, secondary_colour, 0,
              TextOverflow::Ellipsis, false);
}

std::optional<std::vector<ChildPlacement>> VantrelListTile::arrange_children(const Rect& local,
                                                                             const std::vector<ChildLayout>& children,
                                                                             const LayoutContext& ctx) {
  if (!hosts_child) return std::nullopt;
  const float ring = m_focused ? kRingGap : 0.0f;
  const float l = ctx.px_to_units_x(inset_left + ring), r = ctx.px_to_units_x(inset_right + ring);
  const float t = ctx.px_to_units_y(inset_top + ring), b = ctx.px_to_units_y(inset_bottom + ring);
  const Rect content{local.x + (l - r) * 0.5f, local.y + (b - t) * 0.5f, std::max(local.width - l - r, 0.0f),
                     std::max(local.height - t - b, 0.0f)};
  std::vector<ChildPlacement> out;
  for (const auto& c : children) out.push_back(c.visible ? ChildPlacement{content, true} : ChildPlacement{c.requested, false});
  return out;
}

bool VantrelListTile::tap(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!local.contains(x, y)) return false;
  m_press = {};
  if (selection && own_id) selection->tap(*own_id);
  if (on_tap && *on_tap) (*on_tap)();
  if (on_activate && *on_activate)
    (*on_activate)(Rect{0, 0, ctx.units_to_px_x(local.width), ctx.units_to_px_y(local.height)}, ctx.scale, ctx);
  return true;
}

std::optional<WidgetId> list_tile_mount_content(vantrel_controller::VantrelController& c, WidgetId tile,
                                                std::unique_ptr<VantrelWidget> child,
                                                vantrel_controller::LayoutProps props) {
  auto* t = vantrel_controller::controller_widget_as<VantrelListTile>(c, tile);
  if (!t || !t->hosts_child) return std::nullopt;
  vantrel_controller::controller_invalidate(c, tile);
  const WidgetId id = vantrel_controller::controller_insert_child(c, tile, Rect{0, 0, 0.1f, 0.1f}, props, std::move(child));
  return id == 0 ? std::nullopt : std::optional<WidgetId>(id);
}

}  // namespace qim::vantrel_widgets::vantrel_list_tile
