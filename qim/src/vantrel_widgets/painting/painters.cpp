/*
 * Turns styles into box primitives appended to the caller's display list. Rectangles arrive in
 * window units, where 2 units span the window and y grows upwards, while a box's shape, radii and
 * border width are physical pixels with y downwards, so much of the arithmetic converts between
 * the two. A whole style goes through paint_surface_style: the shadow first, then fill and border
 * through paint_surface, which picks one rounded box or a plain box with four separate sides. The
 * painters keep no state between calls.
 */
#include "vantrel_widgets/painting/painters.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Marks a box as a plain rectangle. NaN never equals itself, so a test for this shape cannot use
// ==.
constexpr std::array<float, 4> kPlainShape{kNaN, kNaN, kNaN, kNaN};
constexpr std::array<float, 4> kAllSides{1.0f, 1.0f, 1.0f, 1.0f};
// Below this area the inner part of a rounded box is not worth a box of its own.
constexpr float kSplitMinArea = 65536.0f;

// At least 1, so that conversions dividing by the window size never divide by zero.
float vw(const LayoutContext& c) { return std::max(c.width, 1.0f); }
float vh(const LayoutContext& c) { return std::max(c.height, 1.0f); }

/// The rect in physical pixels, y downwards: min x, min y, max x, max y.
std::array<float, 4> physical_shape(const Rect& r, const LayoutContext& c) {
  // The origin stays at the window's centre: in an 800 px wide window, x from -0.5 to 0.5 becomes
  // -200 to 200. Negating y swaps the edges, so max_y gives the smaller value.
  return {r.min_x() * 0.5f * c.width, -r.max_y() * 0.5f * c.height, r.max_x() * 0.5f * c.width,
          -r.min_y() * 0.5f * c.height};
}

Rect rect_from_edges(float left, float right, float bottom, float top) {
  return Rect{(left + right) * 0.5f, (bottom + top) * 0.5f, right - left, top - bottom};
}

// One positive radius is enough. Each is limited to half the rect's width, so a rect without width
// counts as having none.
bool any_radius(const std::array<float, 4>& radii, const Rect& rect, const LayoutContext& ctx) {
  for (float r : radii)
    if (std::min(r * ctx.scale / vw(ctx) * 2.0f, rect.width * 0.5f) > 0.0f) return true;
  return false;
}

constexpr Rgba kTransparent{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace

Rgba rgba_of(std::uint32_t packed) { return vantrel_theme::unpack_rgba(packed); }

std::uint32_t packed_with_alpha(std::uint32_t colour, float factor) {
  // Rounds to the nearest byte: alpha 255 at factor 0.5 gives 127.5 and is stored as 128. The
  // colour bytes stay as they are.
  const float a = std::clamp(std::round(static_cast<float>(colour >> 24) * factor), 0.0f, 255.0f);
  return (colour & 0x00ffffffu) | (static_cast<std::uint32_t>(a) << 24);
}

void paint_plain_box(DisplayList& list, const Rect& rect, const Rgba& colour) {
  BoxPrimitive box;
  box.rect = rect;
  box.shape = kPlainShape;
  box.fill = colour;
  push_box(list, box);
}

std::array<float, 4> physical_corner_radii(const std::array<float, 4>& radii, const Rect& rect,
                                           const LayoutContext& ctx) {
  // Width times half the window gives physical pixels; the last factor then halves the smaller
  // side, beyond which two neighbouring corners would overlap.
  const float half = std::min(rect.width * 0.5f * ctx.width, rect.height * 0.5f * ctx.height) * 0.5f;
  std::array<float, 4> out{};
  for (int i = 0; i < 4; ++i) out[i] = std::clamp(radii[i] * ctx.scale, 0.0f, std::max(half, 0.0f));
  return out;
}

void paint_rounded_rect(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const std::array<float, 4>& radii,
                        const Rgba& fill, const Rgba& border_colour, float border_width,
                        const std::array<float, 4>& side_weights, std::uint8_t flag) {
  const std::array<float, 4> shape = physical_shape(rect, ctx);
  const float w = shape[2] - shape[0], h = shape[3] - shape[1];
  const float h_max = std::max(std::min(w, h) * 0.5f, 0.0f);
  float bw = (border_width > 0.0f && ctx.scale > 0.0f) ? border_width * ctx.scale : 0.0f;
  // Opposite borders may meet in the middle but not cross, so a thick border on a thin box fills
  // it.
  bw = std::min(bw, h_max);
  BoxPrimitive whole;
  whole.rect = rect;
  whole.shape = shape;
  for (int i = 0; i < 4; ++i) whole.corner_radii[i] = std::min(radii[i] * ctx.scale, h_max);
  whole.fill = fill;
  whole.border = border_colour;
  whole.border_sides = side_weights;
  whole.border_width = bw;
  whole.flags = flag;

  // The inset that clears the border and the largest corner, plus one pixel for the softened edge.
  // With a 2 px border and 12 px radii it is 13.
  const float k = std::max({bw, whole.corner_radii[0], whole.corner_radii[1], whole.corner_radii[2],
                            whole.corner_radii[3]}) + 1.0f;
  const float iw = w - 2.0f * k, ih = h - 2.0f * k;
  // Splits only when the middle is large and at least half of the box. At an inset of 13, a
  // 600×400 box has a 574×374 middle and is split; a 300×200 box has 274×174, below the minimum
  // area, and stays whole.
  if (iw > 0.0f && ih > 0.0f && iw * ih >= kSplitMinArea && iw * ih >= 0.5f * w * h) {
    const float kx = k / (0.5f * vw(ctx)), ky = k / (0.5f * vh(ctx));
    const float l = rect.min_x(), r = rect.max_x(), b = rect.min_y(), t = rect.max_y();
    // The middle is measured against the whole shape, as the edge pieces
    // are: its own edges then lie a pixel or more inside, so the pixels on a
    // seam are covered once and fully. Measured as a box of its own, its
    // softened edges let what lies behind show through along the seams.
    if (fill[3] > 0.0f) {
      BoxPrimitive middle;
      middle.rect = rect_from_edges(l + kx, r - kx, b + ky, t - ky);
      middle.shape = shape;
      middle.fill = fill;
      middle.flags = flag;
      push_box(list, middle);
    }
    // Top and bottom strips take the full width with the corners, left and right only the height
    // between them. The pieces do not overlap, so a translucent fill is not blended twice.
    for (const Rect& piece : {rect_from_edges(l, r, t - ky, t), rect_from_edges(l, r, b, b + ky),
                              rect_from_edges(l, l + kx, b + ky, t - ky), rect_from_edges(r - kx, r, b + ky, t - ky)}) {
      // Keeps the whole box's shape, radii and border; only the rectangle that gets drawn shrinks
      // to the piece.
      BoxPrimitive edge = whole;
      edge.rect = piece;
      push_box(list, edge);
    }
    return;
  }
  push_box(list, whole);
}

void paint_surface(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const Rgba& fill,
                   const WidgetDecoration& style) {
  if (const auto side = decoration_uniform_border(style)) {
    paint_rounded_rect(list, rect, ctx, style.corner_radii, fill, side->colour, side->width, kAllSides);
    return;
  }
  // Sides that differ cannot share one rounded box, so the fill is square here and the corner
  // radii go unused. It is added before the border so that the sides lie over it.
  paint_plain_box(list, rect, fill);
  paint_surface_border(list, rect, ctx, style);
}

void paint_surface_border(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const WidgetDecoration& style) {
  const auto side = decoration_uniform_border(style);
  // A uniform border without radii also takes the four straight sides below.
  if (side && any_radius(style.corner_radii, rect, ctx)) {
    // The transparent fill leaves only the ring, and a large box then skips its middle piece
    // altogether.
    paint_rounded_rect(list, rect, ctx, style.corner_radii, kTransparent, side->colour, side->width, kAllSides);
    return;
  }
  paint_border_side_top_bottom(list, rect, ctx, style.top, true);
  paint_border_side_top_bottom(list, rect, ctx, style.bottom, false);
  paint_border_side_left_right(list, rect, ctx, style.left, true);
  paint_border_side_left_right(list, rect, ctx, style.right, false);
}

namespace {

/// Draws a side along [from, to] of one axis as a solid run or dashes; `make`
/// builds the box between two positions on that axis.
template <typename Make>
void paint_side_run(DisplayList& list, const BorderSide& side, float from, float to, float unit, const Make& make) {
  // Callers have already turned away negative kinds, so whatever is not solid here is dashed.
  if (side.kind == 0) {
    paint_plain_box(list, make(from, to), side.colour);
    return;
  }
  const float dash = side.dash * unit, gap = std::max(side.gap * unit, 0.0f);
  // With no dash length and no gap the loop below would never advance.
  if (!(dash > 0.0f)) return;
  // The last dash is cut at the end of the run: with dash 6 and gap 4 over a length of 103, the
  // eleventh runs from 100 to 103.
  for (float at = from; at < to; at += dash + gap) paint_plain_box(list, make(at, std::min(at + dash, to)), side.colour);
}

}  // namespace

void paint_border_side_top_bottom(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const BorderSide& side,
                                  bool top) {
  const float thickness = side.width * ctx.scale / vh(ctx) * 2.0f;
  if (side.kind < 0 || !(thickness > 0.0f) || !(rect.width > 0.0f)) return;
  // The thickness is measured inwards from the edge, so the side stays within the rect's bounds
  // unless it is thicker than the rect.
  const float y1 = top ? rect.max_y() : rect.min_y() + thickness;
  const float y0 = y1 - thickness;
  const float unit = ctx.scale / vw(ctx) * 2.0f;
  paint_side_run(list, side, rect.min_x(), rect.max_x(), unit,
                 [&](float a, float b) { return rect_from_edges(a, b, y0, y1); });
}

void paint_border_side_left_right(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const BorderSide& side,
                                  bool left) {
  const float thickness = side.width * ctx.scale / vw(ctx) * 2.0f;
  if (side.kind < 0 || !(thickness > 0.0f) || !(rect.height > 0.0f)) return;
  const float x0 = left ? rect.min_x() : rect.max_x() - thickness;
  // paint_side_run only counts upwards, so it is given negated y values; the lambda negates them
  // back and swaps them to keep bottom below top.
  const float unit = ctx.scale / vh(ctx) * 2.0f;
  // Dashes run from the top edge downwards.
  paint_side_run(list, side, -rect.max_y(), -rect.min_y(), unit,
                 [&](float a, float b) { return rect_from_edges(x0, x0 + thickness, -b, -a); });
}

void paint_decoration(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const SurfaceStyle& style) {
  if (!style.fill) return;
  if (any_radius(style.decoration.corner_radii, rect, ctx))
    paint_rounded_rect(list, rect, ctx, style.decoration.corner_radii, *style.fill, kTransparent, 0.0f, kAllSides);
  else
    paint_plain_box(list, rect, *style.fill);
}

void paint_border(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const SurfaceStyle& style) {
  paint_surface_border(list, rect, ctx, style.decoration);
}

void paint_surface_shadow(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const SurfaceStyle& style) {
  const ShadowStyle& s = style.shadow;
  const float blur = s.blur * ctx.scale;
  // Written as negated comparisons so that NaN is turned away too. Without blur nothing is drawn,
  // even if there is a spread or an offset.
  if (s.kind == -1 || !(s.opacity > 0.0f) || !(blur > 0.0f)) return;
  std::array<float, 4> shape = physical_shape(rect, ctx);
  const float ox = s.offset[0] * ctx.scale, oy = s.offset[1] * ctx.scale;
  // The shape has y downwards, so a positive vertical offset moves the shadow down the window.
  shape = {shape[0] + ox, shape[1] + oy, shape[2] + ox, shape[3] + oy};
  const float half = std::max(std::min(shape[2] - shape[0], shape[3] - shape[1]) * 0.5f, 0.0f);
  BoxPrimitive box;
  box.shape = shape;
  for (int i = 0; i < 4; ++i) {
    // Kind 0 follows the surface's own corners and kind 1 uses the shadow's single radius; other
    // kinds keep the primitive's initial radii.
    if (s.kind == 0) box.corner_radii[i] = std::min(style.decoration.corner_radii[i] * ctx.scale, half);
    else if (s.kind == 1) box.corner_radii[i] = std::min(std::max(s.radius, 0.0f) * ctx.scale, half);
    box.shadow_sides[i] = std::clamp(s.side_weights[i], 0.0f, 1.0f);
  }
  // The drawn rectangle must reach past the shape to hold the faded edge. Blur 8 and spread 2 in
  // physical pixels give 2 + 24 + 1 = 27 on each side; a negative spread enlarges it as well.
  const float grow = std::fabs(s.spread * ctx.scale) + 3.0f * blur + 1.0f;
  const float gx = 0.5f * vw(ctx), gy = 0.5f * vh(ctx);
  // Back to window units with y upwards, so the bottom edge comes from the shape's largest y.
  box.rect = rect_from_edges((shape[0] - grow) / gx, (shape[2] + grow) / gx, -(shape[3] + grow) / gy,
                             -(shape[1] - grow) / gy);
  box.shadow_colour = s.colour;
  box.shadow_opacity = s.opacity;
  box.shadow_blur = blur;
  box.shadow_spread = s.spread * ctx.scale;
  push_box(list, box);
}

void paint_surface_style(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const SurfaceStyle& style) {
  // Goes in before the surface so that fill and border lie over it.
  paint_surface_shadow(list, rect, ctx, style);
  if (style.fill) paint_surface(list, rect, ctx, *style.fill, style.decoration);
  else paint_border(list, rect, ctx, style);
}

void push_nested(DisplayList& list, DisplayList content, const Rect& rect, std::optional<std::uint64_t> part,
                 bool clip) {
  LayerPrimitive layer;
  layer.layer_id = part;
  layer.list = std::move(content);
  layer.rect = rect;
  layer.clip = clip ? 1 : 0;
  list.layers.push_back(std::move(layer));
}

// The container keeps ownership; the pointer is used only during the call. The widget draws around
// its own origin, and the nested list's rectangle then puts the result in place.
void paint_inner_widget(VantrelWidget* inner, DisplayList& list, const Rect& local, const LayoutContext& ctx) {
  if (!inner) return;
  DisplayList content;
  inner->render(content, local.local(), ctx);
  push_nested(list, std::move(content), local);
}

}  // namespace qim::vantrel_widgets
