// How an input button answers pointer, keyboard, focus and text input, and
// how it measures itself.
#include <algorithm>
#include <cmath>

#include "vantrel_theme/theme.h"
#include "base/unicode_space.h"
#include "vantrel_overlay/input_button/button_metrics.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {

// The editor takes this share of the button's height: 40 units give it 30.4.
constexpr float kEditorHeightShare = 0.76f;
constexpr float kUnitGap = 8.0f, kEditorEndGap = 4.0f;

}  // namespace

void VantrelInputButton::reset_editor(std::int32_t value) {
  editor.text = std::to_string(value);
  // The caret is a byte offset; the text holds only ASCII digits and perhaps a minus, so its size
  // is the end.
  editor.caret = editor.text.size();
  // The anchors and ranges refer to the old text. Kept after a change from "1234" to "5", they
  // could point past the end.
  editor.selection_anchor.reset();
  editor.unit_anchor.reset();
  editor.composition_range.reset();
  editor.pre_edit_base.reset();
  editor.preferred_x.reset();
  editor.reveal_caret = true;
}

void VantrelInputButton::blur_editor() {
  // The editor hears of a loss of focus only if it had it, so this may be called repeatedly.
  if (editor.focused) editor.set_focused(false);
}

// Every way of storing an edit ends here: Enter, a tap outside the editor, loss of focus and an
// accessibility client. Unreadable text becomes the default and an outlying number the nearest
// bound, so with bounds 0 and 100 "250" is stored as "100".
bool VantrelInputButton::commit_number_edit() {
  if (kind != InputKind::Number) return false;
  const std::int32_t lo = std::min(number_min, number_max), hi = std::max(number_min, number_max);
  const std::int32_t value = clamped_number(editor.text, number_min, number_max, number_default);
  const bool changed = bound_text_replace(*binding.text, *binding.revision, std::to_string(value));
  // Shows the stored value, which may differ from what was typed.
  reset_editor(value);
  blur_editor();
  inline_editing = false;
  // Called even when the binding did not change, and only after the edit is closed, so the
  // callback finds the field at rest with its new value. The bounds and the default are passed on
  // in order and clamped.
  if (on_value) {
    on_value->call(input_value::Number{value, lo, hi, std::clamp(number_default, lo, hi), number_caption(),
                                       std::string(qim::trim_unicode_space(number_unit)), binding});
  }
  return changed;
}

// Works in pixels from left to right (icons, label, editor, unit) and converts to layout units at
// the end. Pointer, caret and selection methods all use this rectangle, so they agree on where the
// editor lies.
Rect VantrelInputButton::number_editor_rect(const Rect& local, const LayoutContext& ctx) const {
  const float left_px = 0.0f, width_px = ctx.units_to_px_x(local.width), height_px = ctx.units_to_px_y(local.height);
  const float end = std::max(width_px - kContentPadding, left_px);
  float start = kContentPadding;
  // The icon is inset from the left as far as from the top: a 20 px icon in a 40 px field starts
  // at 10 and ends at 30, and the gap follows.
  if (leading_icon) start = std::max((height_px - leading_icon->size) / 2.0f, 0.0f) + leading_icon->size + kGap;
  if (second_icon) start += second_icon->size + kGap;
  start = std::min(start, end);
  const std::string label = number_caption();
  const float label_w = label.empty() ? 6.0f : text_width(label, body_text(*this), ctx) + 6.0f;
  const std::string unit(qim::trim_unicode_space(number_unit));
  const float unit_w = unit.empty() ? 0.0f : text_width(unit, small_text(*this), ctx);
  // Measures the bound number rather than the text being typed, so the editor does not shift
  // during an edit.
  const float needed = label_w + kGap + text_width(std::to_string(bound_number()), small_text(*this), ctx) +
                       (unit.empty() ? 0.0f : unit_w + kUnitGap) + kEditorEndGap;
  const float label_end = std::min(start + label_w, end);
  // When label, number and unit do not fit, the editor starts where the label would and takes over
  // its room.
  const float editor_start = end - start < needed ? start : std::min(label_end + kGap, end);
  float editor_end = end - kEditorEndGap - (unit.empty() ? 0.0f : unit_w + kUnitGap);
  // Keeps the width from going negative in a very narrow field; it shrinks to zero instead.
  editor_end = std::max(editor_end, editor_start);
  const float x0 = local.min_x() + ctx.px_to_units_x(editor_start), x1 = local.min_x() + ctx.px_to_units_x(editor_end);
  // The rectangle's x is its centre, hence the mean of both edges; y is kept, so the lower editor
  // stays vertically centred.
  return Rect{(x0 + x1) * 0.5f, local.y, x1 - x0, local.height * kEditorHeightShare};
}

// A number field opens its inline editor on the first tap; later taps go to the editor or commit.
// Other kinds report through on_value where they have something to report and then try their
// dialog. on_tap follows in either case.
bool VantrelInputButton::tap(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!enabled || !local.contains(x, y)) return false;
  m_ctx = ctx;
  hovered = pressed = false;
  if (kind == InputKind::Number) {
    if (inline_editing) {
      const Rect er = number_editor_rect(local, ctx);
      // A tap beside the editor commits, and so does one inside it that the editor does not take.
      if (!(er.contains(x, y) && editor.tap(x, y, er, ctx))) commit_number_edit();
    } else {
      // Editing starts from the corrected number, not the raw text, so an unreadable binding opens
      // with the default.
      reset_editor(bound_number());
      if (!editor.focused) editor.set_focused(true);
      inline_editing = true;
    }
  } else {
    // The flag is flipped before on_value runs, so the callback receives the new state; the
    // revision changes along with it.
    if (kind == InputKind::Toggle) {
      *toggle.value = !*toggle.value;
      *toggle.revision = next_revision(*toggle.revision);
    }
    if (on_value) {
      // Only colour, toggle and date-time report here. Date, telephone and select go straight on
      // to the dialog.
      if (kind == InputKind::Colour) {
        on_value->call(input_value::Colour{binding, binding.text->get()});
      } else if (kind == InputKind::Toggle) {
        on_value->call(input_value::Toggle{toggle, *toggle.value});
      } else if (kind == InputKind::DateTime) {
        const bool all_day = all_day_link && *toggle.value;
        // Without a link the choice is 0; with one, the flag picks all_day_a when on and all_day_b
        // when off.
        const std::int32_t chosen = !all_day_link ? 0 : (*toggle.value ? all_day_link->all_day_a : all_day_link->all_day_b);
        on_value->call(input_value::DateTime{with_time, all_day, chosen, all_day_link, date_label, binding.text->get(),
                                             binding});
      }
    }
    // Does nothing for colour and toggle, which leave the response to the callbacks.
    open_field_dialog(*this);
  }
  if (on_tap) on_tap->call();
  return true;
}

bool VantrelInputButton::pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!enabled || !local.contains(x, y)) return false;
  // During an edit the press belongs to the editor, and the button's own hover and press marks
  // stay as they are.
  if (editing()) return editor.pointer_down(x, y, number_editor_rect(local, ctx), ctx);
  hovered = pressed = true;
  return true;
}

bool VantrelInputButton::button_down(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton b) {
  if (!enabled || !local.contains(x, y)) return false;
  if (editing()) return editor.button_down(x, y, number_editor_rect(local, ctx), ctx, b);
  hovered = pressed = true;
  return true;
}

bool VantrelInputButton::pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!enabled) return false;
  if (editing()) return editor.pointer_moved(x, y, number_editor_rect(local, ctx), ctx);
  const bool inside = local.contains(x, y);
  const bool changed = hovered != inside || pressed != inside;
  // Both marks follow the pointer: sliding off the button clears them, sliding back sets them
  // again.
  hovered = pressed = inside;
  return changed;
}

bool VantrelInputButton::button_moved(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!enabled) return false;
  if (editing()) return editor.button_moved(x, y, number_editor_rect(local, ctx), ctx);
  return pointer_moved(x, y, local, ctx);
}

bool VantrelInputButton::button_dragged(float wx, float wy, float x, float y, const Rect& local,
                                        const LayoutContext& ctx, PointerButton b) {
  if (!enabled) return false;
  if (editing()) return editor.button_dragged(wx, wy, x, y, number_editor_rect(local, ctx), ctx, b);
  return pointer_moved(x, y, local, ctx);
}

bool VantrelInputButton::hover_moved(float x, float y, const Rect& local, const LayoutContext&) {
  if (!enabled || editing()) return false;
  const bool inside = local.contains(x, y);
  // The exchange yields the former state, so the answer is true only when the pointer crosses the
  // edge. `pressed` is left alone, unlike in pointer_moved.
  return std::exchange(hovered, inside) != inside;
}

bool VantrelInputButton::pointer_cancel(const Rect&, const LayoutContext&) {
  if (!enabled || editing() || !hovered) return false;
  hovered = false;
  return true;
}

CursorKind VantrelInputButton::pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!enabled) return CursorKind::Arrow;
  if (!editing()) return CursorKind::Hand;
  const Rect er = number_editor_rect(local, ctx);
  if (er.contains(x, y)) {
    // The editor's hand cursor is asked for before the read-only test, so it also shows in an
    // editor that cannot be changed.
    if (editor.pointer_hover(x, y, er, ctx) == CursorKind::Hand) return CursorKind::Hand;
    if (editor.read_only) return CursorKind::Arrow;
  }
  return CursorKind::Text;
}

bool VantrelInputButton::pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!enabled) return false;
  if (editing()) {
    // The release counts as handled whatever the editor answers.
    editor.pointer_up(x, y, number_editor_rect(local, ctx), ctx);
    return true;
  }
  hovered = local.contains(x, y);
  pressed = false;
  return false;
}

bool VantrelInputButton::button_up(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton b) {
  if (!enabled) return false;
  if (editing()) {
    editor.button_up(x, y, number_editor_rect(local, ctx), ctx, b);
    return true;
  }
  return pointer_up(x, y, local, ctx);
}

bool VantrelInputButton::pointer_leave() {
  // The editor is told first; asked later, it would miss the event whenever the button's own marks
  // make the method return early.
  const bool editor_answer = editing() ? editor.pointer_leave() : false;
  if (hovered || pressed) {
    hovered = pressed = false;
    return true;
  }
  return editor_answer;
}

// For a number, gaining focus also focuses the editor but does not open an edit; only a tap does
// that. Losing focus commits an open edit. A disabled button drops focus, hover and press whatever
// `value` says.
bool VantrelInputButton::set_focused(bool value) {
  if (!enabled) {
    const bool was = focused || hovered;
    const bool was_pressed = pressed;
    focused = hovered = pressed = false;
    return was || was_pressed;
  }
  const bool changed = std::exchange(focused, value) != value;
  if (kind != InputKind::Number) return changed;
  if (value) {
    if (!editor.focused) {
      editor.set_focused(true);
      return true;
    }
    return changed;
  }
  // The commit must stand on the left: after `changed ||` it would be skipped whenever the focus
  // had changed, and the typed number would stay unsaved.
  if (inline_editing) return commit_number_edit() || changed;
  // Focused without an open edit, so there is nothing to store.
  if (editor.focused) {
    blur_editor();
    return true;
  }
  return changed;
}

bool VantrelInputButton::key_action(KeyAction action) {
  if (!enabled || !editing()) return false;
  if (action == KeyAction::Enter) {
    // The key is used up even when the number stays the same, so the commit's answer is ignored.
    commit_number_edit();
    return true;
  }
  if (action == KeyAction::Escape) {
    // Drops what was typed by reloading the bound number: with "12" bound and "99" typed, 12
    // returns. Nothing is stored and on_value is not called.
    reset_editor(bound_number());
    blur_editor();
    inline_editing = false;
    return true;
  }
  return editor.key_action(action);
}

bool VantrelInputButton::text_input(std::string_view text) {
  // The tests come first, so the editor receives text only during an open edit; ime_preedit and
  // apply_text_edit_state work the same way.
  return enabled && editing() && editor.text_input(text);
}

bool VantrelInputButton::ime_preedit(std::string_view text, std::optional<std::pair<std::size_t, std::size_t>> cursor) {
  return enabled && editing() && editor.ime_preedit(text, cursor);
}

std::optional<EditableState> VantrelInputButton::text_edit_state() const {
  if (!enabled || !editing()) return std::nullopt;
  return editor.text_edit_state();
}

bool VantrelInputButton::apply_text_edit_state(EditableState state) {
  return enabled && editing() && editor.apply_text_edit_state(std::move(state));
}

std::optional<Rect> VantrelInputButton::caret_rect(const Rect& local, const LayoutContext& ctx) const {
  if (!editing()) return std::nullopt;
  return editor.caret_rect(number_editor_rect(local, ctx), ctx);
}

std::optional<SelectionInfo> VantrelInputButton::selection_info(const Rect& local, const LayoutContext& ctx) const {
  if (!editing()) return std::nullopt;
  return editor.selection_info(number_editor_rect(local, ctx), ctx);
}

bool VantrelInputButton::long_press(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!editing()) return false;
  const Rect er = number_editor_rect(local, ctx);
  // A press on the label or the unit is refused before the editor sees it.
  return er.contains(x, y) && editor.long_press(x, y, er, ctx);
}

bool VantrelInputButton::move_selection_handle(std::uint8_t handle, float x, float y) {
  return editing() && editor.move_selection_handle(handle, x, y);
}

bool VantrelInputButton::text_command(TextCommand command) { return editing() && editor.text_command(command); }

TextSelectionSupport VantrelInputButton::text_selection_support() const {
  return editing() ? editor.text_selection_support() : TextSelectionSupport{};
}

std::optional<Instant> VantrelInputButton::next_deadline() const {
  // Without an open edit the field asks for no wake-up.
  if (!editing()) return std::nullopt;
  return editor.next_deadline();
}

std::optional<float> VantrelInputButton::height_for_width(float width, const LayoutContext& ctx) {
  // Every kind but the switch has a fixed height; only the switch's text may wrap.
  if (!(kind == InputKind::Toggle && switch_style)) return 40.0f;
  float left = kContentPadding;
  if (leading_icon) left = leading_icon->size + std::max((40.0f - leading_icon->size) / 2.0f, 0.0f) + kGap;
  // Takes the left inset, the second icon and a fixed strip on the right from the width; the strip
  // is 10 wider while the button is enabled.
  float room = width - left - (second_icon ? second_icon->size + kGap : 0.0f) - (enabled ? 61.8f : 51.8f);
  // Keeps the wrapping width positive in a field narrower than its fixed parts.
  room = std::max(room, 1.0f);
  // Adds 16 around the text but never goes below 40: text 20 high stays at 40, text 40 high gives
  // 56.
  return std::max(wrapped_text_height(display_text().first, room, body_text(*this), ctx) + 16.0f, 40.0f);
}

std::optional<float> VantrelInputButton::intrinsic_width(const LayoutContext& ctx) {
  constexpr float kMinimum = 160.0f;
  if (kind != InputKind::Colour) return kMinimum;
  // The colour's one line asks for room: padding or the swatch, the text, the chevron.
  float left = kContentPadding;
  if (leading_icon) left = std::max((kIconRow - leading_icon->size) / 2.0f, 0.0f) + leading_icon->size + kGap;
  if (second_icon) left += second_icon->size + kGap;
  // Room for the chevron is counted only while the button is enabled, so a disabled colour field
  // may ask for less.
  const float right = kContentPadding + (enabled ? kChevronWidth + kGap : 0.0f);
  // Rounds up and adds one, so rounding does not cut into the text: a sum of 203.2 asks for 205.
  return std::max(kMinimum, std::ceil(left + text_width(display_text().first, body_text(*this), ctx) + right) + 1.0f);
}

std::optional<float> VantrelInputButton::preferred_height() const {
  // The theme is read on each call, not copied at construction like the colours, and the height is
  // at least 1.
  return std::max(vantrel_theme::theme().row_height, 1.0f);
}

AccessibleNode VantrelInputButton::accessible() const {
  AccessibleNode node{.role = AccessibleRole::PushButton, .enabled = enabled};
  switch (kind) {
    case InputKind::Select: node.role = AccessibleRole::ComboBox; break;
    case InputKind::Number: node.role = AccessibleRole::SpinButton; break;
    case InputKind::Toggle:
      node.role = AccessibleRole::CheckBox;
      node.checkable = true;
      node.checked = *toggle.value;
      break;
    default: break;
  }
  const std::string shown = display_text().first;
  const std::string captioned = caption();
  const std::string own = kind == InputKind::Colour ? colour_label : captioned;
  // A label that is empty or only spaces gives way to the shown text, so a toggle, which has no
  // caption, is named by its value text.
  node.name = own.find_first_not_of(" ") != std::string::npos ? own : shown;
  // The shown text is added only when it differs from the name, so it is not given twice.
  if (node.name != shown) node.description = shown;
  if (kind == InputKind::Number) {
    const std::int32_t lo = std::min(number_min, number_max), hi = std::max(number_min, number_max);
    // Gives the corrected number with ordered bounds and a step of 1, while the description above
    // may hold the raw bound text.
    node.value = AccessibleValue{double(bound_number()), double(lo), double(hi), 1.0};
  }
  node.pressed = pressed;
  return node;
}

// Writes the number into the editor and commits it, so on_value runs and an open edit is replaced
// and closed. Infinite and NaN values are refused at the start.
bool VantrelInputButton::set_accessible_value(double value) {
  if (kind != InputKind::Number || !enabled || !std::isfinite(value)) return false;
  const double lo = std::min(number_min, number_max), hi = std::max(number_min, number_max);
  // Clamping before rounding keeps the result within 32 bits for the cast: with bounds 0 and 100,
  // 1e12 becomes 100 and 7.6 becomes 8.
  editor.text = std::to_string(std::int32_t(std::llround(std::clamp(value, lo, hi))));
  return commit_number_edit();
}

}  // namespace qim::vantrel_widgets::vantrel_input_button
