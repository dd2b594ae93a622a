/*
 * Draws a two-state box with an optional wrapped label and flips it on a tap, Enter or Space. The
 * state, press and focus select one of six styles through look, whose numeric value indexes the
 * styles array. Taps and keys both go through toggle, which changes the state and then calls the
 * callback. Box styles and tick colour are read from the theme at construction, the label's colour
 * whenever the label is built.
 */
#include "vantrel_widgets/vantrelCheckbox/vantrel_checkbox.h"

#include <algorithm>
#include <cmath>

#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelIcon/icon_image.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_widgets::vantrel_checkbox {
namespace {

constexpr float kBox = 22.0f, kLabelGap = 8.0f, kLabelSize = 14.0f, kLabelLine = 16.8f;

// Both measuring and drawing build the label here, so the height reported for a width matches the
// text that is painted.
vantrel_text::VantrelText label_text(const std::string& text) {
  vantrel_text::VantrelText t(text);
  t.font_size = kLabelSize;
  t.line_height = kLabelLine;
  t.colour = vantrel_theme::theme().text_colour;
  t.wrap = true;
  return t;
}

}  // namespace

VantrelCheckbox::VantrelCheckbox(bool is_checked) : checked(is_checked) {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  tick_icon = vantrel_icon::icon_catalog_find(kTickIcon);
  tick_colour = t.emphasis_text_colour;
  const float r = std::max(t.corner_radius, 0.0f);
  // Takes only the theme's first three channels and forces full opacity.
  Rgba active{t.control_fill_active[0], t.control_fill_active[1], t.control_fill_active[2], 1.0f};
  for (std::size_t i = 0; i < 3; ++i) {
    // Entries 0 to 2 are the unchecked looks and 3 to 5 the checked ones, in CheckboxLook's order.
    // The hovered and pressed entries start with the same style as their resting one.
    styles[i] = {WidgetDecoration::uniform(t.surface_border, 1.0f, r), t.surface_fill};
    styles[i + 3] = {WidgetDecoration::uniform(t.accent_secondary, 1.0f, r), active};
  }
  focus_ring = control_focus_ring();
}

CheckboxLook VantrelCheckbox::look() const {
  // Adding 3 moves from an unchecked look to its checked twin, so the enum's order must not
  // change: checked and pressed gives 3 + 2 = CheckedPressed.
  const int base = checked ? 3 : 0;
  // Keyboard focus borrows the hovered look, but a press takes precedence over it.
  const bool hovered = m_press.hovered || (m_focused && !m_press.pressed);
  if (m_press.pressed) return static_cast<CheckboxLook>(base + 2);
  return static_cast<CheckboxLook>(base + (hovered ? 1 : 0));
}

Rect VantrelCheckbox::box_rect(const Rect& local, const LayoutContext& ctx) const {
  if (!label) return local;
  // Each side is limited separately, so a tight rectangle can leave the box no longer square. It
  // sits at the left edge, centred vertically.
  const float w = std::min(ctx.px_to_units_x(kBox), local.width), h = std::min(ctx.px_to_units_y(kBox), local.height);
  return Rect{local.min_x() + w * 0.5f, local.y, w, h};
}

void VantrelCheckbox::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  const Rect box = box_rect(local, ctx);
  const CheckboxStyle& s = styles[static_cast<std::size_t>(look())];
  paint_surface(out, box, ctx, s.fill, s.decoration);
  // An icon missing from the catalogue leaves the checked box without a tick; its style still
  // shows the state.
  if (checked && tick_icon) {
    const float w = std::min(ctx.px_to_units_x(tick_size), box.width), h = std::min(ctx.px_to_units_y(tick_size), box.height);
    display_list_append(out, prepare_icon_image({tick_icon, std::nullopt, tick_colour}, Rect{box.x, box.y, w, h}, ctx,
                                                "qim::vantrel_widgets::vantrel_checkbox",
                                                "failed to prepare VantrelCheckbox checkmark icon for '"));
  }
  // The focused look's tint alone is too faint to tell which box Space ticks.
  if (m_focused) paint_surface_border(out, local, ctx, focus_ring);
  if (!label) return;
  const float left = box.max_x() + ctx.px_to_units_x(kLabelGap);
  const float width = std::max(local.max_x() - left, 0.0f);
  // With no room right of the box the label is dropped, before any text is measured.
  if (width <= 0.0f) return;
  auto text = label_text(*label);
  // The text is measured in logical px, so the width is converted on the way in and the height on
  // the way out. If measuring gives nothing, one line's height is used, and the label is centred
  // on the box.
  const float h = ctx.px_to_units_y(text.height_for_width(ctx.units_to_px_x(width), ctx).value_or(kLabelLine));
  text.render(out, Rect{left + width * 0.5f, box.y, width, h}, ctx);
}

std::optional<float> VantrelCheckbox::height_for_width(float width, const LayoutContext& ctx) {
  if (!label) return std::nullopt;
  // The label wraps in what the box and gap leave: a width of 130 gives it 100. At least 1 px is
  // passed on, so a narrow widget never asks for a zero or negative width.
  return label_text(*label).height_for_width(std::max(width - kBox - kLabelGap, 1.0f), ctx);
}

// The state changes before the callback runs, so a callback that reads checked sees the new value.
// Assigning checked directly does not notify.
void VantrelCheckbox::toggle() {
  checked = !checked;
  if (on_change) on_change(checked);
}

bool VantrelCheckbox::tap(float x, float y, const Rect& local, const LayoutContext&) {
  if (!local.contains(x, y)) return false;
  // Clears the press and hover state before toggling, so the callback already sees a resting or
  // focused look.
  m_press = {};
  toggle();
  return true;
}

bool VantrelCheckbox::key_action(KeyAction action) {
  // Other keys are left unhandled, so the caller can tell that nothing happened.
  if (action != KeyAction::Enter && action != KeyAction::Space) return false;
  toggle();
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_checkbox
