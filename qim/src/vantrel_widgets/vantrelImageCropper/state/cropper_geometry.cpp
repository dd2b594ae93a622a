/*
 * Maps points between the widget and the preview image, and keeps zoom, pan, rotation and the
 * selection consistent as they change. The selection lives in widget points and the image moves
 * beneath it: a layout fits the image and creates or re-projects the selection, while zooming and
 * rotating move the pivot to the image point under the selection's centre so that it stays put.
 * The functions share the ImageCropperState passed in. The crop request needs a layout, a preview
 * and a selection there, and takes the selection's corners back through preview points to source
 * pixels.
 */
#include "vantrel_widgets/vantrelImageCropper/state/cropper_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qim::vantrel_widgets::vantrel_image_cropper {

namespace {

/// A clamp that stays defined when the range is empty (the lower bound wins)
/// and maps NaN to the lower bound.
float clamp_to(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

float dimension(std::uint32_t v) { return float(std::max<std::uint32_t>(v, 1)); }

CropPoint rotate_about(CropPoint p, CropPoint q, float degrees) {
  const float a = degrees * kDegToRad;
  const float c = std::cos(a), s = std::sin(a);
  const float dx = p.x - q.x, dy = p.y - q.y;
  return {q.x + dx * c - dy * s, q.y + dx * s + dy * c};
}

bool positive(const CropBox& b) { return b.width > 0 && b.height > 0; }

/// The preview point under the selection's centre and the centre's offset
/// from the viewport's centre, when there is a layout and a selection.
std::optional<std::pair<CropPoint, CropPoint>> selection_centre_point(const ImageCropperState& s) {
  if (!s.layout || !s.selection || !positive(s.layout->image_viewport)) return std::nullopt;
  const CropPoint centre = s.selection->centre(), vc = s.layout->image_viewport.centre();
  const CropPoint c{centre.x - vc.x, centre.y - vc.y};
  const float z = std::max(s.zoom, kMinZoomDivisor);
  const CropPoint q{c.x / z + s.pan.x, c.y / z + s.pan.y};
  return std::pair{rotate_about(q, cropper_pivot(s), -s.rotation_degrees), c};
}

/// Moves the pivot to `p` and pans so that the selection keeps its content.
void pivot_on(ImageCropperState& s, CropPoint p, CropPoint c) {
  // Rotation leaves the pivot in place, so preview_to_widget puts `p` at (p - pan) * zoom = c from
  // the viewport's centre, which is where the selection's centre lies. The new zoom must already
  // be set. Zoom 2, p (300, 200) and c (40, -20) give pan (280, 210).
  const float z = std::max(s.zoom, kMinZoomDivisor);
  s.custom_pivot = p;
  s.pan = {p.x - c.x / z, p.y - c.y / z};
}

float locked_aspect(const ImageCropperState& s) {
  if (s.fixed_aspect) return std::max(std::fabs(*s.fixed_aspect), 0.0001f);
  if (s.aspect_range) return std::max(std::fabs((s.aspect_range->first + s.aspect_range->second) / 2), 0.0001f);
  return 1.0f;
}

std::uint32_t saturate_u32(double v) {
  // Written as a negation so that NaN also gives 0. Both limits are tested before the cast because
  // converting an out-of-range double to an integer is undefined.
  if (!(v > 0)) return 0;
  if (v >= double(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
  return std::uint32_t(v);
}

}  // namespace

CropPoint cropper_pivot(const ImageCropperState& s) {
  if (s.custom_pivot) return *s.custom_pivot;
  if (!s.preview) return {0, 0};
  return {float(s.preview_size.first) / 2, float(s.preview_size.second) / 2};
}

// Undoes preview_to_widget in reverse order: centre, zoom, pan, then the rotation. With the
// viewport's centre at (200, 150), zoom 2, pan (100, 80) and no rotation, (240, 150) gives (40 / 2
// + 100, 80) = (120, 80).
CropPoint widget_to_preview(const ImageCropperState& s, const CropBox& viewport, CropPoint p) {
  const CropPoint c = viewport.centre();
  const float z = std::max(s.zoom, kMinZoomDivisor);
  const CropPoint q{(p.x - c.x) / z + s.pan.x, (p.y - c.y) / z + s.pan.y};
  return rotate_about(q, cropper_pivot(s), -s.rotation_degrees);
}

CropPoint preview_to_widget(const ImageCropperState& s, const CropBox& viewport, CropPoint p) {
  const CropPoint c = viewport.centre();
  const CropPoint r = rotate_about(p, cropper_pivot(s), s.rotation_degrees);
  return {(r.x - s.pan.x) * s.zoom + c.x, (r.y - s.pan.y) * s.zoom + c.y};
}

// With the selection and the layout cleared, the next image_cropper_apply_layout fits the image
// from scratch. Aspect, filter and snap settings stay, and so does status_text, so a message set
// before this call survives.
void reset_view_for_new_image(ImageCropperState& s) {
  s.selection.reset();
  s.zoom = 1, s.min_zoom = 1, s.max_zoom = 6, s.fit_zoom = 1;
  s.custom_pivot.reset();
  s.rotation_degrees = 0;
  s.rotation_on_step = s.rotation_snap;
  s.fill_pick_mode = false;
  s.pan = {0, 0};
  s.anchor = {0.5f, 0.5f};
  s.drag.reset();
  s.hovered_control.reset();
  s.pressed_control.reset();
  s.layout.reset();
}

void image_cropper_apply_layout(ImageCropperState& s, const CropperLayout& layout) {
  // The strip's scroll range follows the strip.
  s.strip_rect = layout.filter_strip;
  const float viewport = std::max(layout.filter_strip.width, 0.0f);
  if (std::fabs(viewport - s.strip_scroll.viewport) > std::numeric_limits<float>::epsilon())
    s.strip_scroll.viewport = viewport;
  s.strip_scroll.minimum = 0;
  // How far the last chip's right edge passes the strip's: an edge at 460 with a strip from 10 to
  // 310 leaves 150 to scroll. The offset is clamped afterwards, so a wider strip cannot leave it
  // past the end.
  s.strip_scroll.maximum =
      std::max(layout.filter_chips[8].right() - layout.filter_strip.x - layout.filter_strip.width, 0.0f);
  s.strip_scroll.offset = clamp_to(s.strip_scroll.offset, s.strip_scroll.minimum, s.strip_scroll.maximum);
  if (layout.filter_strip.width <= 0) {
    s.pointer_in_strip = false;
    s.strip_drag = StripDrag::Idle;
  }

  // A moved viewport re-projects the selection onto the same image content.
  std::optional<std::array<CropPoint, 4>> old_corners;
  // The corners have to be taken while `s` still holds the old layout and zoom. After the
  // assignments below they would be projected through the new viewport, and the selection would
  // slide over the image.
  if (s.layout && s.selection && positive(s.layout->image_viewport)) {
    const CropBox& o = s.layout->image_viewport;
    const CropBox& n = layout.image_viewport;
    // A hundredth of a pixel, with room for the rounding of the sum that moved it.
    constexpr float kSame = 0.01f + 1e-5f;
    if (std::fabs(o.x - n.x) > kSame || std::fabs(o.y - n.y) > kSame || std::fabs(o.width - n.width) > kSame ||
        std::fabs(o.height - n.height) > kSame)
      old_corners = image_cropper_selection_corners(s, *s.selection);
  }
  s.layout = layout;
  const CropBox& vp = layout.image_viewport;
  if (!s.preview || !positive(vp)) return;

  const float pw = dimension(s.preview_size.first), ph = dimension(s.preview_size.second);
  // The tighter axis decides: an 800 x 400 preview in a 400 x 300 viewport gives min(0.5, 0.75) =
  // 0.5, so the zoom may run from 0.1 to 3.
  float fit = std::min(vp.width / pw, vp.height / ph);
  if (std::isnan(fit)) fit = std::isnan(vp.width / pw) ? vp.height / ph : vp.width / pw;
  fit = std::max(fit, 0.0001f);
  const float old_fit = s.fit_zoom;
  s.min_zoom = std::max(0.2f * fit, 0.0001f);
  s.max_zoom = std::max(6 * fit, s.min_zoom);
  s.fit_zoom = fit;

  // First fit of an image. The image is centred at the fit zoom, and the selection covers all of
  // it or, with an aspect to keep, the largest centred box of that aspect.
  if (!s.selection) {
    s.zoom = fit;
    s.pan = {float(s.preview_size.first) / 2, float(s.preview_size.second) / 2};
    const CropPoint d{std::max(float(s.preview_size.first) * fit, 1.0f),
                      std::max(float(s.preview_size.second) * fit, 1.0f)};
    const CropPoint c = vp.centre();
    const CropPoint t{c.x - s.pan.x * fit, c.y - s.pan.y * fit};
    std::optional<float> aspect;
    if (s.fixed_aspect) aspect = *s.fixed_aspect;
    else if (s.aspect_range && !s.aspect_locked)
      aspect = clamp_to(d.x / d.y, s.aspect_range->first, s.aspect_range->second);
    else if (s.aspect_range) aspect = (s.aspect_range->first + s.aspect_range->second) / 2;
    if (!aspect) {
      s.selection = CropBox{t.x, t.y, d.x, d.y};
      return;
    }
    const float a = std::max(std::fabs(*aspect), 0.0001f);
    // Keeps the full side on the axis that is short for the aspect: with d (400, 200) and a = 1
    // the size is (200, 200), moved right by 100 to stay centred.
    const CropPoint size = d.x / d.y > a ? CropPoint{a * d.y, d.y} : CropPoint{d.x, d.x / a};
    s.selection = CropBox{t.x + (d.x - size.x) / 2, t.y + (d.y - size.y) / 2, size.x, size.y};
    return;
  }

  // The zoom keeps its ratio to the fit: 1 at an old fit of 0.5 is twice the fit, so a new fit of
  // 0.25 gives 0.5.
  const float ratio = old_fit > 0.0001f ? s.zoom / old_fit : 1.0f;
  s.zoom = clamp_to(ratio * fit, s.min_zoom, s.max_zoom);
  if (old_corners) {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    // Pan and rotation have not changed, so the mapped corners still form an upright box, and
    // taking the extremes absorbs rounding. A result that is not finite leaves the old selection
    // to the clamp below.
    for (const CropPoint& p : *old_corners) {
      const CropPoint w = preview_to_widget(s, vp, p);
      x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
    }
    if (std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))
      s.selection = CropBox{x0, y0, x1 - x0, y1 - y0};
  }
  s.selection = image_cropper_clamp_selection(s, *s.selection, layout.stage);
}

// Sizes first and places second, because the allowed position depends on the final width and
// height. The smallest side is 40, less in tighter bounds but at least 1. A locked aspect follows
// the width until the height runs out: 300 wide at 1.5 in bounds 150 high becomes 225 x 150.
CropBox image_cropper_clamp_selection(const ImageCropperState& s, const CropBox& proposed, const CropBox& b) {
  const float m = std::max(std::min({b.width, b.height, 40.0f}), 1.0f);
  float w = clamp_to(proposed.width, m, b.width);
  float h = 0;
  if (s.aspect_locked) {
    const float g = locked_aspect(s);
    h = w / g;
    if (h > b.height) h = b.height, w = g * b.height;
  } else {
    h = clamp_to(proposed.height, m, b.height);
  }
  std::tie(w, h) = image_cropper_constrain_aspect(s, w, h, m, b.width, b.height);
  return {clamp_to(proposed.x, b.x, b.x + b.width - w), clamp_to(proposed.y, b.y, b.y + b.height - h), w, h};
}

// Enters the aspect range by growing the short side, as far as the maximum lets it: with a range
// of 1 to 2, 300 x 100 becomes 300 x 150 and 50 x 100 becomes 100 x 100. The early return hands
// the sides back unclamped.
std::pair<float, float> image_cropper_constrain_aspect(const ImageCropperState& s, float w, float h, float m,
                                                       float max_w, float max_h) {
  if (!s.aspect_range || h <= 0 || s.aspect_locked) return {w, h};
  const auto [lo, hi] = *s.aspect_range;
  float cw = clamp_to(w, m, max_w), ch = clamp_to(h, m, max_h);
  if (cw / ch < lo) cw = std::min(max_w, std::max(m, lo * ch));
  else if (cw / ch > hi) ch = std::min(max_h, std::max(m, cw / hi));
  return {clamp_to(cw, m, max_w), clamp_to(ch, m, max_h)};
}

std::optional<std::array<CropPoint, 4>> image_cropper_selection_corners(const ImageCropperState& s,
                                                                        const CropBox& r) {
  if (!s.layout || !positive(s.layout->image_viewport)) return std::nullopt;
  const CropBox& vp = s.layout->image_viewport;
  return std::array<CropPoint, 4>{widget_to_preview(s, vp, {r.x, r.y}), widget_to_preview(s, vp, {r.right(), r.y}),
                                  widget_to_preview(s, vp, {r.right(), r.bottom()}),
                                  widget_to_preview(s, vp, {r.x, r.bottom()})};
}

std::optional<CropOutputSpec> image_cropper_crop_rect(const ImageCropperState& s) {
  if (!s.preview || !s.selection) return std::nullopt;
  const auto corners = image_cropper_selection_corners(s, *s.selection);
  if (!corners) return std::nullopt;
  float x0f = INFINITY, y0f = INFINITY, x1f = -INFINITY, y1f = -INFINITY;
  for (const CropPoint& p : *corners)
    x0f = std::min(x0f, p.x), y0f = std::min(y0f, p.y), x1f = std::max(x1f, p.x), y1f = std::max(y1f, p.y);
  const std::uint32_t sw = s.source_size.first, sh = s.source_size.second;
  const double rx = double(dimension(sw)) / dimension(s.preview_size.first);
  const double ry = double(dimension(sh)) / dimension(s.preview_size.second);
  // Rounding outward keeps partly covered pixels: at 4 source pixels per preview pixel, 10.3 to
  // 50.6 scales to 41.2 to 202.4 and gives 41 to 203. The far edge ends at least one past the near
  // one, and the UINT32_MAX test stops that step from wrapping to 0.
  const std::uint32_t x0 = saturate_u32(std::floor(x0f * rx)), y0 = saturate_u32(std::floor(y0f * ry));
  const std::uint32_t x1 = std::max(saturate_u32(std::ceil(x1f * rx)), x0 == UINT32_MAX ? x0 : x0 + 1);
  const std::uint32_t y1 = std::max(saturate_u32(std::ceil(y1f * ry)), y0 == UINT32_MAX ? y0 : y0 + 1);

  CropOutputSpec spec;
  spec.x = sw == 0 ? 0 : std::min(x0, sw - 1);
  spec.y = sh == 0 ? 0 : std::min(y0, sh - 1);
  spec.width = std::min(sw > x0 ? sw - x0 : 0u, x1 - x0);
  spec.height = std::min(sh > y0 ? sh - y0 : 0u, y1 - y0);
  if (std::fabs(s.rotation_degrees) > 0.001f) {
    spec.rotated = true;
    const auto scale = [&](CropPoint p) { return CropPoint{float(p.x * rx), float(p.y * ry)}; };
    spec.corner_top_left = scale((*corners)[0]);
    spec.corner_top_right = scale((*corners)[1]);
    spec.corner_bottom_left = scale((*corners)[3]);
    const auto length = [](CropPoint a, CropPoint b) { return std::hypot(b.x - a.x, b.y - a.y); };
    // The tilted box's own size comes from its edges: a top edge running 300 across and 400 down
    // is 500 pixels wide.
    spec.rotated_size = {std::max<std::uint32_t>(saturate_u32(std::round(length(spec.corner_top_left, spec.corner_top_right))), 1),
                         std::max<std::uint32_t>(saturate_u32(std::round(length(spec.corner_top_left, spec.corner_bottom_left))), 1)};
  }
  spec.source = s.source_bytes;
  spec.anchor = s.anchor;
  spec.rotation_degrees = s.rotation_degrees;
  spec.filter = s.filter;
  spec.output_size = s.output_size;
  spec.jpeg_quality = s.jpeg_quality;
  spec.fill_colour = s.fill_colour;
  spec.output_resize_fit = s.output_resize_fit;
  spec.output_png = s.output_png;
  return spec;
}

bool image_cropper_set_zoom(ImageCropperState& s, float value) {
  if (!s.preview) return false;
  const float z = clamp_to(value, s.min_zoom, s.max_zoom);
  if (std::fabs(z - s.zoom) <= 0.001f) return false;
  // Looked up at the old zoom, because this is the image point that has to stay under the
  // selection's centre. pivot_on then works out the pan for the new zoom.
  const auto under = selection_centre_point(s);
  s.zoom = z;
  if (under) pivot_on(s, under->first, under->second);
  return true;
}

// Two straight pieces meet at the fit: positions 0 to 0.25 cover 0.2 to 1 times the fit and the
// rest 1 to 6 times, so 0.125 gives 0.6 and 0.625 gives 3.5. Positions within 0.015 of 0.25 are
// pulled onto the fit.
bool image_cropper_set_zoom_fraction(ImageCropperState& s, float position) {
  if (std::fabs(position - 0.25f) <= 0.015f) position = 0.25f;
  const float factor = position <= 0.25f ? 0.2f + 0.8f * (4 * position) : 1 + 5 * ((position - 0.25f) / 0.75f);
  return image_cropper_set_zoom(s, clamp_to(s.fit_zoom * factor, s.min_zoom, s.max_zoom));
}

float zoom_slider_position(const ImageCropperState& s) {
  const float a = std::max(s.zoom / std::max(s.fit_zoom, kMinZoomDivisor), 0.0f);
  if (a <= 1) return std::clamp((a - 0.2f) / 0.8f, 0.0f, 1.0f) * 0.25f;
  return std::clamp((a - 1) / 5, 0.0f, 1.0f) * 0.75f + 0.25f;
}

bool image_cropper_step_zoom(ImageCropperState& s, float direction) {
  return image_cropper_set_zoom_fraction(s, std::clamp(zoom_slider_position(s) + 0.02f * direction, 0.0f, 1.0f));
}

// Snapping rounds to the nearest 15 degrees, so 37 becomes 30. rotation_on_step is updated even
// when the angle then counts as unchanged and the result is false.
bool image_cropper_set_rotation(ImageCropperState& s, float degrees) {
  float r = clamp_to(degrees, -180, 180);
  if (s.rotation_snap) {
    r = clamp_to(std::round(r / 15) * 15, -180, 180);
    s.rotation_on_step = std::fabs(r - std::round(r / 15) * 15) <= 0.4f;
  } else {
    s.rotation_on_step = false;
  }
  if (std::fabs(r - s.rotation_degrees) <= 0.001f) return false;
  const auto under = selection_centre_point(s);
  s.rotation_degrees = r;
  if (under) pivot_on(s, under->first, under->second);
  return true;
}

// Moves the pivot without moving the picture: the pan is worked out again for the same zoom and
// angle, so the image keeps its place on screen.
void image_cropper_pin_pivot(ImageCropperState& s) {
  if (const auto under = selection_centre_point(s)) pivot_on(s, under->first, under->second);
}

std::optional<std::array<CropPoint, 4>> image_cropper_image_quad(const ImageCropperState& s, const CropBox& vp) {
  if (!s.preview) return std::nullopt;
  const float pw = float(s.preview_size.first), ph = float(s.preview_size.second);
  return std::array<CropPoint, 4>{preview_to_widget(s, vp, {0, ph}), preview_to_widget(s, vp, {pw, ph}),
                                  preview_to_widget(s, vp, {pw, 0}), preview_to_widget(s, vp, {0, 0})};
}

void snap_guides_add_rect(SnapGuides& g, const CropBox& r) {
  const auto add = [](std::vector<float>& list, float v) {
    // An edge within 0.25 of one already in the list is dropped and the earlier one kept: after
    // 10, 10.2 is skipped.
    for (float e : list)
      if (std::fabs(e - v) <= 0.25f) return;
    list.push_back(v);
  };
  add(g.left, r.x);
  add(g.right, r.right());
  add(g.top, r.y);
  add(g.bottom, r.bottom());
}

SnapGuides image_cropper_snap_guides(const ImageCropperState& s, const CropperLayout& layout) {
  SnapGuides g;
  snap_guides_add_rect(g, layout.stage);
  const auto quad = image_cropper_image_quad(s, layout.image_viewport);
  if (!quad) return g;
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const CropPoint& p : *quad)
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return g;
  const CropBox& vp = layout.image_viewport;
  // Guides come from the visible part of the upright box around the image. Without an overlap only
  // the stage's edges remain.
  const float left = std::max(x0, vp.x), top = std::max(y0, vp.y);
  const float right = std::min(x1, vp.right()), bottom = std::min(y1, vp.bottom());
  if (left < right && top < bottom) snap_guides_add_rect(g, {left, top, right - left, bottom - top});
  return g;
}

// `anchor` is the corner that stays put and `corner` the dragged one: 0 top-left, 1 top-right, 2
// bottom-left, otherwise bottom-right. The signs turn pointer offsets into sizes, and a pointer
// that crosses the anchor counts as 0, so the box stops at its minimum instead of flipping over.
CropBox image_cropper_resize_from_corner(const ImageCropperState& s, CropPoint pointer, CropPoint anchor,
                                         std::uint8_t corner, const CropBox& b, SizeSource source) {
  const bool left = corner == 0 || corner == 2, top = corner == 0 || corner == 1;
  const float sx = left ? -1.0f : 1.0f, sy = top ? -1.0f : 1.0f;
  const float max_w = std::max(left ? anchor.x - b.x : b.right() - anchor.x, 1.0f);
  const float max_h = std::max(top ? anchor.y - b.y : b.bottom() - anchor.y, 1.0f);
  // An anchor closer to the bounds than the minimum side shrinks the minimum
  // to the room, so every range below stays non-empty.
  const float m = std::min({std::max(std::min({b.width, b.height, 40.0f}), 1.0f), max_w, max_h});
  const float wx = std::max((pointer.x - anchor.x) * sx, 0.0f), wy = std::max((pointer.y - anchor.y) * sy, 0.0f);
  float width = 0, height = 0;
  if (!s.aspect_locked && !s.fixed_aspect) {
    width = clamp_to(wx, m, max_w), height = clamp_to(wy, m, max_h);
    std::tie(width, height) = image_cropper_constrain_aspect(s, width, height, m, b.width, b.height);
    // The aspect step was given the full bounds, so the sides are cut again to the room on this
    // side of the anchor.
    width = clamp_to(width, m, max_w), height = clamp_to(height, m, max_h);
  } else {
    const float g = locked_aspect(s);
    const float wmin = std::max(m, m * g);
    const float wmax = std::max(std::min(max_w, max_h * g), wmin);
    // A snapped axis sets the size alone, which keeps its edge on the guide, and a free drag
    // averages both. With g = 2, wx = 100 and wy = 70 the wanted width is 100, 140 or 120.
    const float wanted = source == SizeSource::XSnapped ? wx : source == SizeSource::YSnapped ? wy * g : (wx + wy * g) / 2;
    height = clamp_to(clamp_to(wanted, wmin, wmax) / g, m, max_h);
    width = std::min(wmax, std::max(wmin, g * height));
  }
  return {left ? anchor.x - width : anchor.x, top ? anchor.y - height : anchor.y, width, height};
}

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
