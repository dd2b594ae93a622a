// The cropper's pointer input: hit testing its controls, what a press starts,
// how a drag moves the selection, the view or a slider, and what a release
// commits. Nothing is handled while the cropper is busy.

#include <algorithm>
#include <cmath>
#include <limits>

#include "vantrel_widgets/vantrelImageCropper/api/image_cropper_api.h"
#include "vantrel_widgets/vantrelImageCropper/mod/cropper_pointer.h"
#include "vantrel_widgets/vantrelImageCropper/mod/vantrel_image_cropper.h"
#include "vantrel_widgets/vantrelImageCropper/mod/widget_space.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_geometry.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

namespace {

// The reaches carry a thousandth of a pixel for the rounding of unit conversions.
constexpr float kCornerReach = 12.001f, kAnchorReach = 10.001f, kTrackReach = 8, kStripSlop = 4, kSnapReach = 10;

// While this is false the chips cannot be hit, whatever rectangles the layout holds for them.
bool strip_shown(const ImageCropperState& s) {
  return s.preview && s.filters_enabled && s.filter_strip_enabled && s.strip_rect.width > 0;
}

// Finds the guide nearest to v within the snap reach, the limit included. A later guide must be
// strictly nearer to replace an earlier one: for v = 104, guide 95 is taken at distance 9 and then
// gives way to 112 at distance 8. The result means nothing unless `found` is set.
float closest(const std::vector<float>& guides, float v, bool& found) {
  float best = 0, distance = kSnapReach;
  found = false;
  for (float g : guides) {
    const float d = std::fabs(g - v);
    if (d <= distance && (!found || d < distance)) best = g, distance = d, found = true;
  }
  return best;
}

/// The shift that snaps an edge pair to the guides; the first edge wins ties.
float snap_shift(const std::vector<float>& low_guides, float low, const std::vector<float>& high_guides, float high) {
  bool low_found = false, high_found = false;
  const float gl = closest(low_guides, low, low_found), gh = closest(high_guides, high, high_found);
  // Only one edge is snapped, since shifting the box to suit one moves the other as well. With the
  // low edge 4 px from its guide and the high edge 3 px from its own, the high edge decides.
  if (low_found && (!high_found || std::fabs(gl - low) <= std::fabs(gh - high))) return gl - low;
  return high_found ? gh - high : 0;
}

// Corners are numbered top-left, top-right, bottom-left, bottom-right, so 3 - k is the corner
// opposite k.
CropPoint corner_of(const CropBox& r, std::uint8_t k) {
  return {k == 0 || k == 2 ? r.x : r.right(), k == 0 || k == 1 ? r.y : r.bottom()};
}

// Works from the rectangle and point saved at the press, not from the last result, so clamping and
// snapping do not build up over a drag. The opposite corner stays fixed while the box gets the
// locked shape, is limited by the stage and is then tried against the guides. The layout must be
// present.
void drag_resize(ImageCropperState& s, const CropperDragMode& d, CropPoint delta) {
  const CropBox& start = d.start_rect;
  const std::uint8_t k = d.corner;
  const CropPoint fixed = corner_of(start, std::uint8_t(3 - k));
  CropPoint moved = corner_of(start, k);
  moved = {moved.x + delta.x, moved.y + delta.y};
  // Minimum and absolute value keep the size from going negative when the pointer crosses the
  // fixed corner.
  CropBox r{std::min(moved.x, fixed.x), std::min(moved.y, fixed.y), std::fabs(moved.x - fixed.x),
            std::fabs(moved.y - fixed.y)};
  if (s.aspect_locked) {
    // An explicit aspect comes first, then the middle of the allowed range, then a square. The
    // floor keeps the division below away from zero.
    const float a = s.fixed_aspect ? std::max(std::fabs(*s.fixed_aspect), 0.0001f)
                    : s.aspect_range ? std::max(std::fabs((s.aspect_range->first + s.aspect_range->second) / 2), 0.0001f)
                                     : 1.0f;
    // The longer side leads: with an aspect of 2, a 300 by 200 box becomes 300 by 150, and a 200
    // by 300 box becomes 600 by 300.
    if (r.height < r.width) {
      const float h = r.width / a;
      if (k >= 2) r.height = h;
      else r.y = r.bottom() - h, r.height = h;
    } else {
      const float w = a * r.height;
      if (k == 0 || k == 2) r.x = r.right() - w, r.width = w;
      else r.width = w;
    }
  }
  const CropPoint t = corner_of(r, k);
  const CropBox& bounds = s.layout->stage;
  CropBox result = image_cropper_resize_from_corner(s, t, fixed, k, bounds, SizeSource::Free);
  if (s.snap_enabled) {
    const SnapGuides g = image_cropper_snap_guides(s, *s.layout);
    bool fx = false, fy = false;
    // Just the two edges that meet at the dragged corner are compared with guides, each with the
    // list for its own side.
    const float gx = closest(k == 0 || k == 2 ? g.left : g.right, t.x, fx);
    const float gy = closest(k == 0 || k == 1 ? g.top : g.bottom, t.y, fy);
    if (fy && !fx) result = image_cropper_resize_from_corner(s, {t.x, gy}, fixed, k, bounds, SizeSource::YSnapped);
    else if (fx && !fy) result = image_cropper_resize_from_corner(s, {gx, t.y}, fixed, k, bounds, SizeSource::XSnapped);
    else if (fx && fy) {
      // With guides on both axes, one box is built with x as the size source and one with y. The
      // box whose dragged corner ends nearer the unsnapped target is kept, and x wins a tie.
      const CropBox by_x = image_cropper_resize_from_corner(s, {gx, gy}, fixed, k, bounds, SizeSource::XSnapped);
      const CropBox by_y = image_cropper_resize_from_corner(s, {gx, gy}, fixed, k, bounds, SizeSource::YSnapped);
      const auto distance = [&](const CropBox& b) {
        const CropPoint c = corner_of(b, k);
        return std::hypot(c.x - t.x, c.y - t.y);
      };
      result = distance(by_y) < distance(by_x) ? by_y : by_x;
    }
  }
  s.selection = result;
}

void drag_move(ImageCropperState& s, const CropperDragMode& d, CropPoint delta) {
  const CropBox& stage = s.layout->stage;
  CropBox r = image_cropper_clamp_selection(
      s, {d.start_rect.x + delta.x, d.start_rect.y + delta.y, d.start_rect.width, d.start_rect.height}, stage);
  if (s.snap_enabled) {
    const SnapGuides g = image_cropper_snap_guides(s, *s.layout);
    r.x += snap_shift(g.left, r.x, g.right, r.right());
    r.y += snap_shift(g.top, r.y, g.bottom, r.bottom());
    // The shift towards a guide may push the box past the stage, so it is clamped a second time.
    r = image_cropper_clamp_selection(s, r, stage);
  }
  s.selection = r;
}

// Moves the view against the pointer, then keeps it over the picture. The limits come from the
// bounding box of the preview rotated about its pivot.
void drag_pan(ImageCropperState& s, const CropperDragMode& d, CropPoint delta) {
  // Dividing by the zoom makes the picture follow the pointer: at zoom 2, a 100 px drag pans by 50
  // preview pixels. The lower bound prevents a division by zero.
  const float z = std::max(s.zoom, kMinZoomDivisor);
  s.pan = {d.start_value.x - delta.x / z, d.start_value.y - delta.y / z};
  if (!s.preview) return;
  const float pw = float(s.preview_size.first), ph = float(s.preview_size.second);
  const CropPoint q = cropper_pivot(s);
  const float a = s.rotation_degrees * kDegToRad, c = std::cos(a), sn = std::sin(a);
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const CropPoint p : {CropPoint{0, 0}, CropPoint{pw, 0}, CropPoint{pw, ph}, CropPoint{0, ph}}) {
    const float dx = p.x - q.x, dy = p.y - q.y;
    const float x = q.x + dx * c - dy * sn, y = q.y + dx * sn + dy * c;
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  const float hw = s.layout->image_viewport.width * 0.5f / z, hh = s.layout->image_viewport.height * 0.5f / z;
  // The pan is the view's centre, so it stays half a view away from each edge: a 1000 px wide
  // unrotated picture in a 400 px viewport at zoom 2 allows 100 to 900. When the picture is
  // narrower than the view the limits would cross, which std::clamp does not allow, and the pan is
  // left free on that axis.
  if (x0 + hw <= x1 - hw) s.pan.x = std::clamp(s.pan.x, x0 + hw, x1 - hw);
  if (y0 + hh <= y1 - hh) s.pan.y = std::clamp(s.pan.y, y0 + hh, y1 - hh);
}

// Divides by the track's width, so callers check that it is positive first.
float track_fraction(const CropBox& track, float x) { return std::clamp((x - track.x) / track.width, 0.0f, 1.0f); }

}  // namespace

// Gives the rectangle of a control, or nothing when the layout hides it. Zoom, lock and chips have
// rectangles of their own; the remaining kinds leave the switch and are looked up among the slots.
// A chip's rectangle does not include the strip's scrolling.
std::optional<CropBox> image_cropper_control_rect(const ImageCropperState& s, ControlRef control) {
  if (!s.layout) return std::nullopt;
  const CropperLayout& l = *s.layout;
  switch (control.kind) {
    case CropperControl::Select: if (!l.show_select) return std::nullopt; break;
    case CropperControl::Reset: case CropperControl::Snap: case CropperControl::Fill:
      if (!l.show_edit_tools) return std::nullopt;
      break;
    case CropperControl::Cancel: if (!l.show_cancel) return std::nullopt; break;
    case CropperControl::Ok: if (!l.show_ok) return std::nullopt; break;
    case CropperControl::ZoomOut: return l.zoom_out_button;
    case CropperControl::ZoomIn: return l.zoom_in_button;
    case CropperControl::Lock: return l.lock_button;
    case CropperControl::FilterChip: return control.index < 9 ? std::optional(l.filter_chips[control.index]) : std::nullopt;
  }
  for (const ControlSlot& slot : l.control_slots)
    if (slot.kind == control.kind) return slot.rect;
  return std::nullopt;
}

std::optional<ControlRef> image_cropper_hit_test(const ImageCropperState& s, CropPoint p) {
  if (!s.layout) return std::nullopt;
  const CropperLayout& l = *s.layout;
  if (s.preview) {
    if (l.zoom_out_button.contains(p)) return ControlRef{CropperControl::ZoomOut, 0};
    if (l.zoom_in_button.contains(p)) return ControlRef{CropperControl::ZoomIn, 0};
    if (l.lock_button.contains(p)) return ControlRef{CropperControl::Lock, 0};
    // The strip is tested first, so chips scrolled out of it cannot be hit.
    if (strip_shown(s) && s.strip_rect.contains(p)) {
      // Chips are laid out unscrolled, so the point moves instead: with an offset of 80, a press
      // at x = 100 is compared with chips at 180.
      const CropPoint c{p.x + s.strip_scroll.offset, p.y};
      for (std::uint32_t i = 0; i < 9; ++i)
        if (l.filter_chips[i].contains(c)) return ControlRef{CropperControl::FilterChip, i};
    }
  }
  for (const ControlSlot& slot : l.control_slots) {
    // Depends on the enumerator values: the kinds numbered 0 to 3 are the ones the lock disables,
    // so reordering the enum would change which buttons respond.
    if (s.edit_tools_locked && std::uint8_t(slot.kind) <= 3) continue;
    const auto rect = image_cropper_control_rect(s, {slot.kind, 0});
    if (rect && rect->contains(p)) return ControlRef{slot.kind, 0};
  }
  return std::nullopt;
}

// Blends the four preview pixels around the point in linear light, applies the current filter and
// stores the result as an opaque colour. Pick mode ends only on success; a point off the picture
// or a pixel buffer that is too short leaves everything as it was.
void image_cropper_pick_fill_colour(ImageCropperState& s, CropPoint p) {
  if (!s.preview || !s.preview_pixels || !s.layout) return;
  const CropBox& vp = s.layout->image_viewport;
  if (!(vp.width > 0) || !(vp.height > 0)) return;
  const CropPoint q = widget_to_preview(s, vp, p);
  const std::uint32_t w = s.preview_size.first, h = s.preview_size.second;
  // An empty preview fails here too, so the subtractions of 1 below cannot wrap around.
  if (!(q.x >= 0 && q.x < float(w) && q.y >= 0 && q.y < float(h))) return;
  const std::uint32_t x0 = std::min(std::uint32_t(std::floor(q.x)), w - 1), y0 = std::min(std::uint32_t(std::floor(q.y)), h - 1);
  // On the last column or row the neighbour is the pixel itself, so blending has no effect there.
  const std::uint32_t x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
  const float fx = std::clamp(q.x - float(x0), 0.0f, 1.0f), fy = std::clamp(q.y - float(y0), 0.0f, 1.0f);
  const auto& px = *s.preview_pixels;
  const auto at = [&](std::uint32_t x, std::uint32_t y, std::array<float, 4>& out) {
    const std::size_t i = (std::size_t(y) * w + x) * 4;
    if (i + 3 >= px.size()) return false;
    out = {srgb8_to_linear(px[i]), srgb8_to_linear(px[i + 1]), srgb8_to_linear(px[i + 2]), px[i + 3] / 255.0f};
    return true;
  };
  std::array<float, 4> a{}, b{}, c{}, d{};
  if (!at(x0, y0, a) || !at(x1, y0, b) || !at(x0, y1, c) || !at(x1, y1, d)) return;
  std::array<float, 4> colour{};
  for (int k = 0; k < 4; ++k) {
    // At q.x = 10.25 the colour is three quarters column 10 and one quarter column 11.
    const float top = a[k] + (b[k] - a[k]) * fx, bottom = c[k] + (d[k] - c[k]) * fx;
    colour[k] = top + (bottom - top) * fy;
  }
  const auto out = crop_filter_apply(colour, crop_filter_matrix(s.filter));
  s.fill_colour = Rgba8{linear_to_srgb8(out[0]), linear_to_srgb8(out[1]), linear_to_srgb8(out[2]), 255};
  s.fill_pick_mode = false;
}

// Decides what a press starts, and the order of the tests settles overlaps: strip, sliders and
// buttons first, then colour picking, the anchor, the corners, the selection's inside and finally
// the stage. Buttons are just remembered here and act on release, while both sliders jump to the
// pointer at once.
bool image_cropper_pointer_down(ImageCropperState& s, CropPoint p) {
  if (image_cropper_is_busy(s) || !s.layout) return false;
  const CropperLayout& l = *s.layout;
  if (s.preview) {
    if (s.strip_rect.width > 0 && s.strip_rect.contains(p)) {
      s.pointer_in_strip = true;
      s.strip_drag_start_x = p.x;
      s.strip_offset_at_start = s.strip_scroll.offset;
      s.strip_drag = StripDrag::Pressed;
      // May be empty between two chips; the press is still taken so that the strip can be scrolled
      // from there.
      s.pressed_control = image_cropper_hit_test(s, p);
      return true;
    }
    s.pointer_in_strip = false;
    if (l.zoom_slider.grown(kTrackReach).contains(p)) {
      if (l.zoom_slider.width > 0) image_cropper_set_zoom_fraction(s, track_fraction(l.zoom_slider, p.x));
      s.drag = CropperDragMode{CropperDragKind::ZoomSlider, 0, p, {}, {}};
      return true;
    }
    if (l.lock_button.contains(p)) {
      s.pressed_control = ControlRef{CropperControl::Lock, 0};
      return true;
    }
    if (l.rotation_ruler.grown(kTrackReach).contains(p)) {
      // The pivot is pinned before the angle changes, here and when the lock is toggled.
      image_cropper_pin_pivot(s);
      // The track spans a full turn from -180 to 180, so a fraction of 0.75 means 90 degrees.
      if (l.rotation_ruler.width > 0) image_cropper_set_rotation(s, track_fraction(l.rotation_ruler, p.x) * 360 - 180);
      s.drag = CropperDragMode{CropperDragKind::RotationRuler, 0, p, {}, {}};
      return true;
    }
  } else {
    s.pointer_in_strip = false;
  }
  if (const auto control = image_cropper_hit_test(s, p)) {
    s.pressed_control = control;
    return true;
  }
  // Comes before the selection tests so that picking a colour inside the selection does not start
  // moving it. The press counts as handled even when it misses the picture.
  if (s.fill_pick_mode && l.stage.contains(p)) {
    image_cropper_pick_fill_colour(s, p);
    return true;
  }
  // Nothing further is tried without a selection, and that includes panning.
  if (!s.selection) return false;
  const CropBox& sel = *s.selection;
  // The anchor is stored as a fraction of the selection; (0.5, 0.5) is its centre.
  const CropPoint a{sel.x + s.anchor.x * sel.width, sel.y + s.anchor.y * sel.height};
  if (s.anchor_enabled && std::fabs(p.x - a.x) <= kAnchorReach && std::fabs(p.y - a.y) <= kAnchorReach) {
    s.drag = CropperDragMode{CropperDragKind::Anchor, 0, p, {}, s.anchor};
    return true;
  }
  // Corners go before the inside, which their reach overlaps. On a very small selection several
  // may match, and the lowest number wins.
  for (std::uint8_t k = 0; k < 4; ++k) {
    const CropPoint c = corner_of(sel, k);
    if (std::fabs(p.x - c.x) <= kCornerReach && std::fabs(p.y - c.y) <= kCornerReach) {
      s.drag = CropperDragMode{CropperDragKind::Resize, k, p, sel, {}};
      return true;
    }
  }
  if (sel.contains(p)) {
    s.drag = CropperDragMode{CropperDragKind::Move, 0, p, sel, {}};
    return true;
  }
  if (l.stage.contains(p) && s.preview) {
    s.drag = CropperDragMode{CropperDragKind::Pan, 0, p, {}, s.pan};
    return true;
  }
  return false;
}

bool image_cropper_pointer_drag(ImageCropperState& s, CropPoint p) {
  if (image_cropper_is_busy(s)) return false;
  if (s.strip_drag != StripDrag::Idle) {
    const float dx = p.x - s.strip_drag_start_x;
    // A press turns into a scroll only after more than 4 px, and stays one even if the pointer
    // comes back.
    if (std::fabs(dx) > kStripSlop) s.strip_drag = StripDrag::Dragging;
    if (s.strip_drag == StripDrag::Dragging) {
      // Dragging left by 30 from an offset of 40 gives 70. Unlike std::clamp, this form is also
      // defined if the maximum is below the minimum, and then yields the minimum.
      s.strip_scroll.offset = std::max(s.strip_scroll.minimum, std::min(s.strip_offset_at_start - dx, s.strip_scroll.maximum));
      // Forgetting the pressed chip keeps the release from choosing it after a scroll.
      s.pressed_control.reset();
    }
    return true;
  }
  s.hovered_control = image_cropper_hit_test(s, p);
  if (!s.layout || !s.drag) return s.hovered_control.has_value();
  const CropperDragMode d = *s.drag;
  const CropPoint delta{p.x - d.start.x, p.y - d.start.y};
  const CropperLayout& l = *s.layout;
  switch (d.kind) {
    case CropperDragKind::Move: drag_move(s, d, delta); return true;
    case CropperDragKind::Resize: drag_resize(s, d, delta); return true;
    case CropperDragKind::Anchor: {
      if (!s.selection) return false;
      // Turns pixels into a fraction of the selection: 50 px across a 200 px width moves the
      // anchor by 0.25. Sizes below 1 count as 1.
      s.anchor = {std::clamp(d.start_value.x + delta.x / std::max(s.selection->width, 1.0f), 0.0f, 1.0f),
                  std::clamp(d.start_value.y + delta.y / std::max(s.selection->height, 1.0f), 0.0f, 1.0f)};
      return true;
    }
    case CropperDragKind::Pan: drag_pan(s, d, delta); return true;
    case CropperDragKind::ZoomSlider:
      return l.zoom_slider.width > 0 && image_cropper_set_zoom_fraction(s, track_fraction(l.zoom_slider, p.x));
    case CropperDragKind::RotationRuler:
      return l.rotation_ruler.width > 0 &&
             image_cropper_set_rotation(s, track_fraction(l.rotation_ruler, p.x) * 360 - 180);
  }
  return false;
}

// Ends whatever the press began. The strip state is cleared before the busy test, so no strip
// gesture outlives the release; a strip press that never became a scroll goes on as an ordinary
// click.
bool image_cropper_pointer_release(ImageCropperState& s, CropPoint p) {
  const StripDrag strip = std::exchange(s.strip_drag, StripDrag::Idle);
  if (strip == StripDrag::Dragging) {
    s.pressed_control.reset();
    return true;
  }
  // Work that started during the press cancels the gesture without running any action.
  if (image_cropper_is_busy(s)) {
    s.drag.reset();
    s.pressed_control.reset();
    return false;
  }
  const bool dragged = s.drag.has_value();
  s.drag.reset();
  if (!s.pressed_control) return dragged;
  const ControlRef pressed = *s.pressed_control;
  s.pressed_control.reset();
  // A control acts only when released over itself, and for chips the index must match too.
  // Elsewhere the action is dropped, but the pressed look still has to be redrawn.
  if (image_cropper_hit_test(s, p) != pressed) return true;
  switch (pressed.kind) {
    case CropperControl::Select: image_cropper_pick_and_decode(s); break;
    case CropperControl::Reset: image_cropper_reset_view(s); break;
    case CropperControl::Snap: s.snap_enabled = !s.snap_enabled; break;
    case CropperControl::Fill: s.fill_pick_mode = !s.fill_pick_mode; break;
    case CropperControl::Cancel: s.cancel_requested = true; break;
    case CropperControl::Ok: s.ok_requested = true; break;
    case CropperControl::ZoomOut: image_cropper_step_zoom(s, -1); break;
    case CropperControl::ZoomIn: image_cropper_step_zoom(s, +1); break;
    case CropperControl::Lock:
      image_cropper_pin_pivot(s);
      s.rotation_snap = !s.rotation_snap;
      if (!s.rotation_snap) s.rotation_on_step = false;
      else image_cropper_set_rotation(s, s.rotation_degrees);
      break;
    case CropperControl::FilterChip:
      if (pressed.index <= 8) s.filter = CropFilter{pressed.index, {}};
      break;
  }
  return true;
}

bool image_cropper_hover(ImageCropperState& s, CropPoint p) {
  // While busy the highlight is dropped, and the answer is true just the first time.
  if (image_cropper_is_busy(s)) return std::exchange(s.hovered_control, std::nullopt).has_value();
  const auto hit = image_cropper_hit_test(s, p);
  return std::exchange(s.hovered_control, hit) != hit;
}

CursorKind image_cropper_cursor(const ImageCropperState& s, CropPoint p) {
  if (s.fill_pick_mode) return CursorKind::Crosshair;
  if (!s.selection) return CursorKind::Arrow;
  const CropBox& sel = *s.selection;
  // Uses the same reach as the press, so the hand appears where a resize can start.
  for (std::uint8_t k = 0; k < 4; ++k) {
    const CropPoint c = corner_of(sel, k);
    if (std::fabs(p.x - c.x) <= kCornerReach && std::fabs(p.y - c.y) <= kCornerReach) return CursorKind::Hand;
  }
  return sel.contains(p) ? CursorKind::Hand : CursorKind::Arrow;
}

// ---- the widget's pointer operations ---------------------------------------------

namespace {

/// Runs a pointer rule at the controller's point with the state borrowed; a
/// rule that answers "redraw" also raises the redraw request.
template <class Rule>
auto at_point(ImageCropperHandle& handle, float x, float y, const Rect& local, const LayoutContext& ctx, Rule rule) {
  const CropPoint p = WidgetSpace{local, ctx}.to_widget(x, y);
  // The borrow lasts until the rule returns, so a rule must work on the state it is given and not
  // borrow again.
  auto s = handle.borrow();
  return rule(*s, p);
}

bool redrawn(ImageCropperState& s, bool redraw) {
  // Adds to the flag and never clears it, so a request raised earlier is kept.
  s.redraw_requested = s.redraw_requested || redraw;
  return redraw;
}

}  // namespace

bool VantrelImageCropper::pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) {
  // The answer here says that the press was handled, not that a redraw is due, so no redraw
  // request is raised.
  return at_point(m_handle, x, y, local, ctx, image_cropper_pointer_down);
}

bool VantrelImageCropper::pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return at_point(m_handle, x, y, local, ctx,
                  [](ImageCropperState& s, CropPoint p) { return redrawn(s, image_cropper_pointer_drag(s, p)); });
}

bool VantrelImageCropper::pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return at_point(m_handle, x, y, local, ctx,
                  [](ImageCropperState& s, CropPoint p) { return redrawn(s, image_cropper_pointer_release(s, p)); });
}

bool VantrelImageCropper::hover_moved(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return at_point(m_handle, x, y, local, ctx, image_cropper_hover);
}

bool VantrelImageCropper::pointer_leave() {
  auto s = m_handle.borrow();
  return std::exchange(s->hovered_control, std::nullopt).has_value();
}

CursorKind VantrelImageCropper::pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return at_point(m_handle, x, y, local, ctx,
                  [](ImageCropperState& s, CropPoint p) { return image_cropper_cursor(s, p); });
}

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
