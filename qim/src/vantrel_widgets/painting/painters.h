#pragma once
// The painters through which widgets turn styles into display-list boxes.
// Every painter takes the target list, the rectangle to paint (window units,
// relative to the list's origin) and the layout context; style lengths are
// logical pixels and are converted with the scale factor.

#include <array>
#include <cstdint>
#include <optional>

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets {
class VantrelWidget;
}

namespace qim::vantrel_widgets {

/// A box of `rect` in the given colour with no radii; the renderer shapes it as a plain rectangle.
void paint_plain_box(DisplayList& list, const Rect& rect, const Rgba& colour);

/// One rounded box, or (for large boxes) a plain inner box and four edge pieces
/// that each carry the whole box's shape, so the shading is unchanged.
/// `radii` are logical px; `border_width` logical px.
void paint_rounded_rect(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const std::array<float, 4>& radii,
                        const Rgba& fill, const Rgba& border_colour, float border_width,
                        const std::array<float, 4>& side_weights, std::uint8_t flag = 0);

/// Fill and border: one rounded rectangle when the border is uniform, else a plain box and separate sides.
void paint_surface(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const Rgba& fill,
                   const WidgetDecoration& style);
void paint_surface_border(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const WidgetDecoration& style);
void paint_border_side_top_bottom(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const BorderSide& side,
                                  bool top);
void paint_border_side_left_right(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const BorderSide& side,
                                  bool left);
/// Only the style's fill (when present).
void paint_decoration(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const SurfaceStyle& style);
/// Only the style's border.
void paint_border(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const SurfaceStyle& style);
/// The style's shadow; nothing without kind, opacity or blur.
void paint_surface_shadow(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const SurfaceStyle& style);
/// Shadow, fill and border of a whole surface style.
void paint_surface_style(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const SurfaceStyle& style);

/// Physical-pixel radii of a style for a rect: radius × scale, at least 0, at
/// most half the smaller physical side.
std::array<float, 4> physical_corner_radii(const std::array<float, 4>& radii, const Rect& rect,
                                           const LayoutContext& ctx);

/// Adds `content` (drawn around its own origin) as a nested list placed at
/// `rect`; `part` makes it movable by an own shift, `clip` clips it to `rect`.
void push_nested(DisplayList& list, DisplayList content, const Rect& rect, std::optional<std::uint64_t> part = {},
                 bool clip = false);

/// Draws an unmounted widget that a container owns into a nested list at `local`; nothing without one.
void paint_inner_widget(VantrelWidget* inner, DisplayList& list, const Rect& local, const LayoutContext& ctx);

/// A packed colour with its alpha multiplied by `factor` (bytes clamped to 0..255).
std::uint32_t packed_with_alpha(std::uint32_t colour, float factor);
Rgba rgba_of(std::uint32_t packed);

}  // namespace qim::vantrel_widgets
