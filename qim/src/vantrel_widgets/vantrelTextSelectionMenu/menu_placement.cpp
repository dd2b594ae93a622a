/*
 * Turns a selection, given in window units with y up, into a toolbar rectangle in logical px with
 * y down, and into handle points that stay in window units. The usable bounds are worked out
 * first, because the toolbar's size, its side and the knobs' sides are all tested against them.
 * The toolbar's side is chosen before the knobs', which then prefer the opposite one. Nothing is
 * kept between calls.
 */
#include "vantrel_widgets/vantrelTextSelectionMenu/menu_placement.h"

#include <algorithm>
#include <numeric>

namespace qim::vantrel_widgets::vantrel_text_selection_menu {
namespace {

constexpr float kMargin = 8.0f;       // logical px kept from the window's usable edges
constexpr float kGap = 10.0f;         // between the selection and the toolbar
constexpr float kMenuHeight = 48.0f;
constexpr float kKnob = 22.0f;

struct Bounds {
  float min_x, max_x, min_y, max_y;
};

}  // namespace

std::optional<Rect> selection_anchor_rect(const SelectionInfo& info) {
  if (info.bounds) return info.bounds;
  if (!info.rects.empty()) return info.rects.front();
  return info.caret_box;
}

TextSelectionPlacement text_selection_menu_place(const SelectionInfo& info, const Rect& anchor,
                                                 std::span<const float> item_widths, const MenuViewport& vp) {
  // The scale must not be zero. 1080 physical px at scale 3 give 360 logical px, so x = 0.5 maps
  // to 90 px right of the centre.
  const float wl = vp.width / vp.scale, hl = vp.height / vp.scale;
  // Window units (y up) to logical px from the centre (y down), and back.
  auto to_x = [&](float x) { return x * wl * 0.5f; };
  auto to_y = [&](float y) { return -y * hl * 0.5f; };
  Bounds b{-wl / 2 + vp.inset_left + kMargin, wl / 2 - vp.inset_right - kMargin, -hl / 2 + vp.inset_top + kMargin,
           0.0f};
  // Never above the top bound, so a tall keyboard leaves an empty range and not an inverted one.
  b.max_y = std::max(hl / 2 - vp.inset_bottom - vp.bottom_inset - kMargin, b.min_y);

  TextSelectionPlacement out;
  const float sum = std::accumulate(item_widths.begin(), item_widths.end(), 0.0f);
  out.menu.width = std::min(sum, std::max(b.max_x - b.min_x, 1.0f));
  out.menu.height = std::min(kMenuHeight, std::max(b.max_y - b.min_y, 1.0f));

  const float ay = to_y(anchor.y), ah = anchor.height * hl * 0.5f;
  const float above = ay - ah / 2 - kGap - out.menu.height / 2;
  const float below = ay + ah / 2 + kGap + out.menu.height / 2;
  bool menu_above;
  if (above - out.menu.height / 2 >= b.min_y) {
    menu_above = true;
  } else if (below + out.menu.height / 2 <= b.max_y) {
    menu_above = false;
  } else {
    // Neither side fits, so the one with more room from the anchor's centre wins, above on a tie;
    // the clamp below then pulls the toolbar into the bounds.
    menu_above = ay - b.min_y >= b.max_y - ay;
  }
  const float hw = out.menu.width / 2, hh = out.menu.height / 2;
  // std::clamp needs its low limit not to exceed its high one, hence the inner max, here and for
  // y.
  out.menu.x = std::clamp(to_x(anchor.x), b.min_x + hw, std::max(b.max_x - hw, b.min_x + hw));
  out.menu.y = std::clamp(menu_above ? above : below, b.min_y + hh, std::max(b.max_y - hh, b.min_y + hh));

  auto bottom_centre = [](const Rect& r) { return std::array<float, 2>{r.x, r.min_y()}; };
  if (info.anchor_box) {
    out.start_point = bottom_centre(*info.anchor_box);
  } else if (!info.rects.empty()) {
    out.start_point = std::array<float, 2>{info.rects.front().min_x(), info.rects.front().min_y()};
  }
  if (info.focus_box) {
    out.end_point = bottom_centre(*info.focus_box);
  } else if (info.caret_box) {
    out.end_point = bottom_centre(*info.caret_box);
  } else if (!info.rects.empty()) {
    out.end_point = std::array<float, 2>{info.rects.back().max_x(), info.rects.back().min_y()};
  }
  // With the toolbar above, a knob hangs below if it has room there, else above; with the toolbar
  // below, the reverse. With room on neither side, the larger space decides.
  auto side_for = [&](const std::array<float, 2>& p) {
    const float py = to_y(p[1]);
    const bool room_above = py - kKnob >= b.min_y, room_below = py + kKnob <= b.max_y;
    if (room_above || room_below) {
      const bool hang_below = menu_above ? room_below : !room_above;
      return hang_below ? KnobSide::Below : KnobSide::Above;
    }
    return py - b.min_y < b.max_y - py ? KnobSide::Below : KnobSide::Above;
  };
  if (out.start_point) out.start_side = side_for(*out.start_point);
  if (out.end_point) out.end_side = side_for(*out.end_point);
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_text_selection_menu
