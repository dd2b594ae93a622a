/*
 * Builds the crop overlay as one display list, first the dimming mesh, then the frame, the
 * optional thirds lines, the corner handles and the anchor marker. Geometry is worked out in
 * logical px with y down and goes through WidgetSpace::to_units just before it is stored. Edges
 * are snapped to device pixels with one shared scale, floored at 0.1 so that the divisions by it
 * stay finite.
 */
#include "vantrel_widgets/vantrelImageCropper/mod/selection_overlay.h"

#include <algorithm>
#include <cmath>

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/painting/painters.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

namespace {

constexpr std::array<float, 4> kDim{0, 0, 0, 0.458f}, kFrame{1, 1, 1, 0.9f}, kThirds{1, 1, 1, 0.28f},
    kHandle{1, 1, 1, 0.95f};

/// Edges rounded half away from zero to whole device pixels, in logical px.
CropBox device_rounded(const CropBox& r, float scale) {
  const auto round = [scale](float v) { return std::round(v * scale) / scale; };
  const float x0 = round(r.x), y0 = round(r.y), x1 = round(r.right()), y1 = round(r.bottom());
  // The size comes from the two rounded edges, not from rounding the width, so both edges land on
  // device pixels. At scale 1.5, x 10.2 and width 20.1 give edges 10 and 30, hence width 20.
  return {x0, y0, x1 - x0, y1 - y0};
}

void line(DisplayList& list, const WidgetSpace& space, const CropBox& r, const std::array<float, 4>& colour) {
  // Drops the sides that collapse on tiny boxes: at scale 1 a box 1 px high leaves side lines of
  // height 1 - 2 = -1.
  if (r.width > 0 && r.height > 0) paint_plain_box(list, space.to_units(r), colour);
}

QuadVertex vertex(const WidgetSpace& space, CropPoint p) {
  // With zero size the half-extent terms in to_units vanish, so the returned centre is the point
  // itself.
  const Rect r = space.to_units({p.x, p.y, 0, 0});
  QuadVertex v;
  v.x = r.x, v.y = r.y;
  v.colour = kDim;
  return v;
}

}  // namespace

void image_cropper_paint_outline(DisplayList& list, const WidgetSpace& space, const CropBox& rect,
                                 const std::array<float, 4>& colour) {
  const float px = 1 / std::max(space.ctx.scale, 0.1f);
  const CropBox r = device_rounded(rect, std::max(space.ctx.scale, 0.1f));
  line(list, space, {r.x, r.y, r.width, px}, colour);
  line(list, space, {r.x, r.bottom() - px, r.width, px}, colour);
  // The side lines leave out the first and last pixel rows, which the top and bottom lines already
  // cover; a translucent colour would otherwise blend twice in the corners.
  line(list, space, {r.x, r.y + px, px, r.height - 2 * px}, colour);
  line(list, space, {r.right() - px, r.y + px, px, r.height - 2 * px}, colour);
}

DisplayList image_cropper_paint_selection_overlay(const CropBox& selection, CropPoint anchor, const WidgetSpace& space,
                                                  bool show_thirds_grid, bool anchor_enabled) {
  DisplayList list;
  const float scale = std::max(space.ctx.scale, 0.1f), px = 1 / scale;
  const CropBox s = device_rounded(selection, scale);
  const float w = space.width(), h = space.height();
  // The four trapezoids between the widget's edges and the selection's.
  const CropPoint corners[8] = {{0, 0}, {w, 0}, {w, h}, {0, h}, {s.x, s.y}, {s.right(), s.y}, {s.right(), s.bottom()},
                                {s.x, s.bottom()}};
  const std::uint16_t base = std::uint16_t(list.vertices.size());
  for (const CropPoint& c : corners) list.vertices.push_back(vertex(space, c));
  // Corners 0-3 are the widget's and 4-7 the selection's, both clockwise from the top left. Each
  // six indices are two triangles of one trapezoid, in the order top, right, bottom, left; none
  // covers the selection, so the picture there stays undimmed.
  for (std::uint16_t i : {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7})
    list.indices.push_back(std::uint16_t(base + i));

  image_cropper_paint_outline(list, space, selection, kFrame);
  if (show_thirds_grid) {
    for (int k = 1; k <= 2; ++k) {
      // Thirds are taken from the unrounded selection and rounded once: at scale 1, x 10.4 and
      // width 100 put the first line at 43.73, drawn at 44.
      const float x = std::round((selection.x + selection.width * k / 3) * scale) / scale;
      const float y = std::round((selection.y + selection.height * k / 3) * scale) / scale;
      line(list, space, {x, s.y + px, px, s.height - 2 * px}, kThirds);
      line(list, space, {s.x + px, y, s.width - 2 * px, px}, kThirds);
    }
  }
  for (const CropPoint c : {CropPoint{selection.x, selection.y}, CropPoint{selection.right(), selection.y},
                            CropPoint{selection.right(), selection.bottom()}, CropPoint{selection.x, selection.bottom()}})
    image_cropper_paint_outline(list, space, {c.x - 5, c.y - 5, 10, 10}, kHandle);
  if (anchor_enabled) {
    // The anchor is a fraction of the selection: 0.5 with x 40 and width 200 gives 140.
    const CropPoint a{selection.x + anchor.x * selection.width, selection.y + anchor.y * selection.height};
    paint_surface(list, space.to_units({a.x - 10, a.y - 10, 20, 20}), space.ctx, {1, 1, 1, 0.9f},
                  WidgetDecoration::uniform({0, 0, 0, 0.5f}, 1.5f, 10));
    const float d = 6.6666667f;
    paint_surface(list, space.to_units({a.x - d / 2, a.y - d / 2, d, d}), space.ctx, {0, 0, 0, 0.6f},
                  WidgetDecoration::uniform({0, 0, 0, 0}, 0, d / 2));
  }
  return list;
}

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
