/*
 * Paints a decorated box and works out where its children go and how tall it must be to hold them.
 * Placement and height both read the same padding, converted from logical px to window units. The
 * painted shape comes from decoration while corner_radii reads radii, so changing one leaves the
 * other as it was.
 */
#include "vantrel_widgets/vantrelCard/vantrel_card.h"

#include <algorithm>

#include "vantrel_widgets/painting/painters.h"

namespace qim::vantrel_widgets::vantrel_card {

void VantrelCard::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  // Painted back to front: the shadow lies under the fill, and the border goes on top of it.
  paint_surface_shadow(out, local, ctx, decoration);
  paint_decoration(out, local, ctx, decoration);
  paint_border(out, local, ctx, decoration);
}

std::array<float, 4> VantrelCard::corner_radii(const Rect& local, const LayoutContext& ctx) const {
  // A window spans 2 units, so half the size in units times the window's pixels gives the card's
  // size in physical px.
  const float w = local.width / 2 * ctx.width, h = local.height / 2 * ctx.height;
  // Half the shorter side, so two corners on one edge cannot overlap; never negative, which keeps
  // the clamp's bounds ordered.
  const float cap = std::max(std::min(w, h) / 2, 0.0f);
  std::array<float, 4> out{};
  for (int i = 0; i < 4; ++i) out[i] = std::clamp(std::max(radii[i], 0.0f) * ctx.scale, 0.0f, cap);
  return out;
}

Rect VantrelCard::content_area(const Rect& local, const LayoutContext& ctx) const {
  const float l = ctx.px_to_units_x(padding[0]), r = ctx.px_to_units_x(padding[1]);
  const float t = ctx.px_to_units_y(padding[2]), b = ctx.px_to_units_y(padding[3]);
  // Unequal paddings move the centre by half their difference. With y up, a larger bottom padding
  // raises it.
  return Rect{local.x + (l - r) / 2, local.y + (b - t) / 2, std::max(local.width - l - r, 0.0f),
              std::max(local.height - t - b, 0.0f)};
}

std::optional<std::vector<ChildPlacement>> VantrelCard::arrange_children(const Rect& local,
                                                                         const std::vector<ChildLayout>& children,
                                                                         const LayoutContext& ctx) {
  const Rect area = content_area(local, ctx);
  std::vector<ChildPlacement> out;
  out.reserve(children.size());
  // Filling children do not divide the area: each one gets all of it, so several of them overlap.
  // The output keeps the order of the input.
  for (const ChildLayout& c : children) out.push_back({c.flex > 0.0f ? area : c.requested, c.visible});
  return out;
}

std::optional<float> VantrelCard::height_from_children(const std::vector<ChildLayout>& children,
                                                       const LayoutContext& ctx) {
  // No value means the card does not size itself to its content. Otherwise the tallest measured
  // child counts, not the sum, and a card without measured children is as tall as its padding.
  if (!fit_content) return std::nullopt;
  float tallest = 0;
  for (const ChildLayout& c : children)
    if (c.measured_height && *c.measured_height >= 0) tallest = std::max(tallest, *c.measured_height);
  return ctx.px_to_units_y(padding[2]) + ctx.px_to_units_y(padding[3]) + tallest;
}

}  // namespace qim::vantrel_widgets::vantrel_card
