// Construction, builders, focus and the selection bookkeeping every other part
// of the input relies on.

#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

constexpr float kMultiLineHeight = 104.0f;  // logical px, whatever the theme

std::array<float, 4> padding_for(const vantrel_theme::Theme& t, bool multi) {
  // std::max keeps a NaN theme value as NaN, which the padding then carries on.
  if (multi) {
    const float side = t.input_padding_x > 0.0f ? t.input_padding_x : 0.0f;
    return {side, side, side, side};
  }
  const float x = std::max(t.input_padding_x, 0.0f), y = std::max(t.input_padding_y, 0.0f);
  return {x, x, y, y};
}

Rgba with_alpha(Rgba c, float a) {
  c[3] = a;
  return c;
}

}  // namespace

VantrelTextInput::VantrelTextInput() : blink_epoch(std::chrono::steady_clock::now()) {
  const auto t = vantrel_theme::theme();
  const float radius = std::max(t.input_corner_radius, 0.0f);
  border = WidgetDecoration::uniform(t.dialog_frame_border, 1.0f, radius);
  focused_border = WidgetDecoration::uniform(t.accent, 2.0f, radius);
  background = t.background;
  selection_colour = with_alpha(t.accent, 0.28f);
  inactive_selection_colour = with_alpha(vantrel_theme::unpack_rgba(t.text_secondary_colour), 0.22f);
  text_colour = t.text_colour;
  placeholder_colour = t.text_secondary_colour;
  caret_colour = with_alpha(t.accent, 1.0f);
  padding = padding_for(t, false);
}

VantrelTextInput VantrelTextInput::with_numeric_filter(std::string_view extra) && {
  char_filter = char_filter_from_spec("n", extra);
  return std::move(*this);
}

VantrelTextInput VantrelTextInput::with_multi_line(bool multi) && {
  if (multi != multi_line) padding = padding_for(vantrel_theme::theme(), multi);
  multi_line = multi;
  return std::move(*this);
}

void VantrelTextInput::set_text(std::string value) {
  if (value == text) return;
  m_redraw = true;
  text = std::move(value);
  caret = text.size();
  caret_affinity = 0;
  selection_anchor.reset();
  unit_anchor.reset();
  composition_range.reset();
  pre_edit_base.reset();
  reveal_caret = true;
}

bool VantrelTextInput::has_selection() const { return selection_anchor && *selection_anchor != caret; }

ByteRange VantrelTextInput::selection_range() const {
  const std::uint64_t a = anchor_or_caret();
  return {std::min(a, caret), std::max(a, caret)};
}

std::uint64_t VantrelTextInput::anchor_or_caret() const { return has_selection() ? *selection_anchor : caret; }

// Asks for no redraw of its own: every edit reaches the input through the
// controller, which repaints it; a redraw request would lay the window out
// again after each key.
void VantrelTextInput::touch() {
  reveal_caret = true;
  blink_epoch = clock();
}

void VantrelTextInput::changed() {
  if (on_change) on_change(text);
}

void VantrelTextInput::clear_selection() {
  selection_anchor.reset();
  unit_anchor.reset();
}

bool VantrelTextInput::set_focused(bool value) {
  if (value == focused) return false;
  focused = value;
  reveal_caret = focused && window_focused;
  if (!focused) {
    pre_edit_base.reset();
    end_composition();
    if (!keep_selection_on_blur) clear_selection();
  }
  blink_epoch = clock();
  return true;
}

bool VantrelTextInput::window_focus_changed(bool value) {
  if (value == window_focused) return false;
  window_focused = value;
  reveal_caret = focused && window_focused;
  blink_epoch = clock();
  return true;
}

std::optional<float> VantrelTextInput::preferred_height() const {
  if (multi_line) return kMultiLineHeight;
  return std::max(vantrel_theme::theme().input_height, 1.0f);
}

}  // namespace qim::vantrel_widgets::vantrel_text_input
