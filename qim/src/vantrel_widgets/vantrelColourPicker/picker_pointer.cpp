// Pointer input of the colour picker: presses and drags on the square, bars
// and swatches set the colour; the toggle switches between palette and editor.

#include "vantrel_widgets/vantrelColourPicker/vantrel_colour_picker.h"

namespace qim::vantrel_widgets::vantrel_colour_picker {

// Converts a pointer position from layout units, with y upwards, to the picker's logical px, with
// y downwards from the top-left corner, and computes the layout afresh for that size. A point at
// local.max_y() gets y = 0.
VantrelColourPicker::Local VantrelColourPicker::locate(float x, float y, const Rect& local,
                                                       const LayoutContext& ctx) const {
  Local at;
  at.x = ctx.units_to_px_x(x - local.min_x());
  at.y = ctx.units_to_px_y(local.max_y() - y);
  at.shape = shape(ctx.units_to_px_x(local.width), ctx.units_to_px_y(local.height));
  at.layout = colour_picker_layout(at.shape);
  return at;
}

bool VantrelColourPicker::in_hex_box(const Local& at) const {
  return on_hex_tap && at.layout.hex_text.contains(at.x, at.y);
}

// The way back from locate: the toggle's box as a rectangle in layout units, described by its
// centre. Subtracting r->x and r->y therefore gives the toggle coordinates around its own middle.
std::optional<Rect> VantrelColourPicker::toggle_rect(const Local& at, const Rect& local,
                                                     const LayoutContext& ctx) const {
  if (!at.layout.toggle) return std::nullopt;
  const PickerBox& b = *at.layout.toggle;
  return Rect{local.min_x() + ctx.px_to_units_x(b.x + b.width / 2), local.max_y() - ctx.px_to_units_y(b.y + b.height / 2),
              ctx.px_to_units_x(b.width), ctx.px_to_units_y(b.height)};
}

bool VantrelColourPicker::pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const Local at = locate(x, y, local, ctx);
  // The press is claimed without starting a drag; the callback runs later, in tap.
  if (in_hex_box(at)) return true;
  if (const auto r = toggle_rect(at, local, ctx); r && r->contains(x, y)) {
    m_toggle_pressing = toggle.pointer_down(x - r->x, y - r->y, r->local(), ctx);
    m_redraw = m_redraw || m_toggle_pressing;
    return m_toggle_pressing;
  }
  // The region is fixed at the press, so later moves keep adjusting the same bar or square even
  // when the pointer strays over another.
  m_drag_region = colour_picker_hit_region(at.layout, mode, at.x, at.y);
  if (!m_drag_region) return false;
  (void)apply_position(*m_drag_region, at.x, at.y, at.shape, at.layout);
  m_redraw = true;
  return true;
}

bool VantrelColourPicker::pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const Local at = locate(x, y, local, ctx);
  bool changed = false;
  if (const auto r = toggle_rect(at, local, ctx); r && m_toggle_pressing) {
    changed = toggle.pointer_moved(x - r->x, y - r->y, r->local(), ctx);
  }
  // apply_position stands left of the || on purpose: the other way round, a change in the toggle
  // would skip the drag.
  if (m_drag_region) changed = apply_position(*m_drag_region, at.x, at.y, at.shape, at.layout) || changed;
  m_redraw = m_redraw || changed;
  return changed;
}

bool VantrelColourPicker::pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const Local at = locate(x, y, local, ctx);
  m_drag_region.reset();
  m_toggle_pressing = false;
  if (const auto r = toggle_rect(at, local, ctx)) {
    // Read before the toggle handles the release, which may clear it.
    const bool was = toggle.pressed;
    (void)toggle.pointer_up(x - r->x, y - r->y, r->local(), ctx);
    m_redraw = m_redraw || was;
  }
  return false;  // the tap follows
}

// Handles the hex text first, then the toggle; taps elsewhere return false, as the colour was
// already set on the press. Leaving the editor calls remember_colour, while entering it does not.
bool VantrelColourPicker::tap(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const Local at = locate(x, y, local, ctx);
  if (in_hex_box(at)) {
    on_hex_tap(hex_text(m_colour));
    return true;
  }
  const auto r = toggle_rect(at, local, ctx);
  if (!r || !toggle.tap(x - r->x, y - r->y, r->local(), ctx)) return false;
  if (mode == ColourPickerMode::AnyColour) {
    remember_colour();
    mode = ColourPickerMode::Palette;
  } else {
    mode = ColourPickerMode::AnyColour;
  }
  // Set from the mode after the switch, so the toggle agrees with it whatever its own tap did to
  // the flag. The label names the mode the next tap leads to.
  toggle.toggled = mode == ColourPickerMode::AnyColour;
  toggle.label = toggle.toggled ? "Palette" : "Any colour";
  m_redraw = true;
  return true;
}

bool VantrelColourPicker::pointer_cancel(const Rect&, const LayoutContext&) {
  m_toggle_pressing = false;
  // The answer tells whether the toggle was pressed, so it is taken before the flag is cleared.
  const bool was = toggle.pressed;
  toggle.pressed = false;
  return was;
}

CursorKind VantrelColourPicker::pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const Local at = locate(x, y, local, ctx);
  const auto r = toggle_rect(at, local, ctx);
  // Covers the same targets as pointer_down, so the hand appears where a press would be claimed;
  // the hex text counts only while on_hex_tap is set.
  const bool over = in_hex_box(at) || (r && r->contains(x, y)) || colour_picker_hit_region(at.layout, mode, at.x, at.y);
  return over ? CursorKind::Hand : CursorKind::Arrow;
}

bool VantrelColourPicker::pointer_leave() {
  // Collected before the resets below, which would otherwise make the answer false.
  const bool had = m_drag_region.has_value() || toggle.hovered || toggle.pressed;
  m_drag_region.reset();
  m_toggle_pressing = false;
  (void)toggle.pointer_leave();
  return had;
}

}  // namespace qim::vantrel_widgets::vantrel_colour_picker
