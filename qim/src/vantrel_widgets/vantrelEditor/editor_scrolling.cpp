/*
 * Applies wheel and touchpad movement to the editor's vertical scroll, and offers a shift of the
 * painted scene where that can replace a repaint. scroll_by_wheel picks one of four paths:
 * document, smooth, unwrapped rows or soft-wrapped rows. The plain-text paths hand a changed
 * offset to offer_translation, which leaves a request that take_own_shift later collects.
 * tracked_y holds the offset that the next shift is measured from, so it has to be read before
 * scrolling.
 */
#include <algorithm>
#include <cmath>

#include "base/fatal.h"
#include "vantrel_widgets/vantrelEditor/editor_scene_parts.h"
#include "vantrel_widgets/vantrelEditor/soft_wrap_scroll.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kNotch = 0.12f;
constexpr float kNotchTolerance = 0.025f;
constexpr float kTouchpadGain = 1.85f;

// A row is never shorter than the font, even when the line height is set smaller.
float row_px(const VantrelEditor& e) {
  const float font = text_row_px(e.font_size, e.paint_scale);
  return std::max(text_row_px(e.line_height, e.paint_scale), font);
}

// Whole wheel notches in `delta`, when it is one.
std::optional<std::int64_t> notches(float delta) {
  // A delta of 0.24 is 2 notches, while 0.18 is 1.5, too far from a whole number, and is handled
  // as touchpad movement.
  const float m = delta / kNotch;
  const float n = std::round(m);
  if (!std::isfinite(n) || n == 0.0f || std::abs(m - n) > kNotchTolerance) return std::nullopt;
  return static_cast<std::int64_t>(n);
}

}  // namespace

float text_row_px(float logical, float scale) {
  // For example, 13 at scale 1.1 is 14.3 and becomes 14.25. Values that are not finite or are very
  // large are returned unrounded.
  const float v = std::max(logical * scale, 1.0f);
  if (!std::isfinite(v) || v >= 1'000'000.0f) return v;
  return std::round(v * 4.0f) / 4.0f;
}

// The scene already painted covers `drawn_range`; a scroll that stays inside it
// moves the painted scene instead of repainting, except under the badge, which
// is fixed to the viewport.
void VantrelEditor::offer_translation(float old_y, float vh) {
  const float next = scroll_y;
  if (read_progress || std::abs(next - old_y) <= kEpsilon) return;
  if (next < scroll_report.top || next > scroll_report.bottom) return;
  // With soft wrap the painted scene can be reused only if block heights are unchanged since the
  // report, so a different height_revision leaves the request unset.
  if (soft_wrap) {
    auto cache = soft_wrap_cache.read();
    if (!*cache || (*cache)->height_revision != scroll_report.height_revision) return;
  }
  // The shift is in window units: 100 px in an 800 px viewport is 0.25.
  scroll_request = ScrollRequest{1, 0.0f, (next - old_y) / std::max(vh, 1.0f) * 2.0f};
  tracked_y = next;
}

bool VantrelEditor::scroll_by_wheel(float x, const LayoutContext& ctx) {
  if (!scrollable) return false;
  const float vh = ctx.height;
  const float old_drawn = tracked_y;
  if (document) {
    const float next = std::clamp(scroll_y + x * 0.5f * vh, 0.0f, std::max(max_scroll_y, 0.0f));
    reveal_caret = 0;
    const bool changed = next != scroll_y;
    scroll_y = next;
    return changed;
  }
  if (smooth_anchor) {
    const float next = std::clamp(scroll_y + x * 0.5f * vh, 0.0f, std::max(max_scroll_y, 0.0f));
    if (std::abs(next - scroll_y) <= kEpsilon) return false;
    follow_end = 0;
    reveal_caret = 0;
    scroll_carry = 0;
    scroll_y = next;
    if (soft_wrap) {
      // The soft-wrap anchor belongs to the old offset, so it is invalidated and rebuilt from the
      // new scroll_y once the cache is known to exist.
      anchor_valid = 0;
      ensure_soft_wrap_cache(*this, layout_width, font_size_px, line_height_px);
      auto cell = soft_wrap_cache.write();
      if (!*cell) fatal("soft-wrap document cache must exist");
      set_anchor_from_offset(*this, **cell, scroll_y, std::max(line_height_px, 1.0f));
    }
    offer_translation(old_drawn, vh);
    return true;
  }
  const float row = row_px(*this);
  const std::optional<std::int64_t> whole = notches(x);
  const bool was_following = follow_end != 0;
  if (!soft_wrap) {
    // A notch moves two rows, 40 px at 20 px per row, whatever the viewport height; other deltas
    // scale with the viewport and the touchpad gain.
    const float step = whole ? 2.0f * static_cast<float>(*whole) * row : x * 0.5f * vh * kTouchpadGain;
    // While following the end, the step starts from the maximum offset instead of scroll_y.
    const float base = follow_end ? max_scroll_y : scroll_y;
    if (std::abs(step) <= kEpsilon) {
      if (!was_following) return false;
      follow_end = 0;
      scroll_carry = 0;
      return true;
    }
    scroll_carry = 0;
    const float next = std::clamp(base + step, 0.0f, std::max(max_scroll_y, 0.0f));
    if (std::abs(next - scroll_y) > kEpsilon) {
      follow_end = 0;
      reveal_caret = 0;
      scroll_y = next;
      offer_translation(old_drawn, vh);
      return true;
    }
    // The offset did not move, yet ending follow mode is itself a change, so true is returned.
    if (!was_following) return false;
    follow_end = 0;
    scroll_y = next;
    return true;
  }
  std::int64_t rows = 0;
  if (whole) {
    rows = 2 * *whole;
    scroll_carry = 0;
  } else {
    // Soft wrap moves by whole rows and carries the rest: 37 px at 20 px per row moves one row and
    // keeps 17, so the next 37 px makes 54 and moves two rows, keeping 14.
    const float u = x * 0.5f * vh * kTouchpadGain + scroll_carry;
    rows = static_cast<std::int64_t>(std::trunc(u / row));
    if (rows == 0) {
      if (!was_following) {
        scroll_carry = u;
        return false;
      }
      follow_end = 0;
      return true;
    }
    // The first move out of follow mode is limited to one row in the direction of the gesture, and
    // no remainder is kept.
    if (was_following) {
      rows = u < 0 ? -1 : 1;
      scroll_carry = 0;
    } else {
      scroll_carry = u - static_cast<float>(rows) * row;
    }
  }
  ensure_soft_wrap_cache(*this, layout_width, font_size_px, line_height_px);
  bool moved = false;
  {
    // The write handle lives only in this block, so it is gone before offer_translation reads the
    // same cache.
    auto cell = soft_wrap_cache.write();
    if (!*cell) fatal("soft-wrap document cache must exist");
    if (!follow_end && !anchor_valid)
      set_anchor_from_offset(*this, **cell,
                             std::clamp(scroll_y, 0.0f, std::max((*cell)->total_height - std::max(row, 1.0f), 0.0f)),
                             row);
    moved = scroll_soft_wrap_rows(*this, **cell, row, rows);
  }
  if (!moved) {
    if (!was_following) return false;
    follow_end = 0;
    return true;
  }
  follow_end = 0;
  reveal_caret = 0;
  offer_translation(old_drawn, vh);
  return true;
}

// Hands over a pending shift once; the request is cleared, so a second call returns nothing until
// another scroll offers one.
std::optional<OwnShift> VantrelEditor::take_own_shift() {
  if (!scroll_request) return std::nullopt;
  const ScrollRequest r = *scroll_request;
  scroll_request.reset();
  return OwnShift{kTextPart, r.a, r.b};
}

std::optional<ScrollMetrics> VantrelEditor::scroll_metrics() const {
  if (!scrollable || !smooth_anchor) return std::nullopt;
  // Offsets are stored in scaled pixels and reported unscaled: at scale 2, an offset of 300 is
  // reported as 150. The lower bound avoids dividing by zero.
  const float s = std::max(paint_scale, 0.001f);
  ScrollMetrics m;
  m.offset = scroll_y / s;
  m.max_offset = max_scroll_y / s;
  m.viewport_extent = viewport_height / s;
  m.extra = (max_scroll_y + viewport_height) / s;
  return m;
}

bool VantrelEditor::pointer_cancel(const Rect&, const LayoutContext&) {
  // A press_anchor on its own is cleared too but does not make the result true.
  const bool had = hover_gutter_line.has_value() || press_point.has_value();
  hover_gutter_line.reset();
  press_point.reset();
  press_anchor.reset();
  return had;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
