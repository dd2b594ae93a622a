#pragma once
// The typed form field of the application's dialogs: a rounded box that shows
// one value (a colour, a yes/no switch, a date, a date and time, a telephone
// number, a choice from a list, a whole number) and edits it on tap, through
// a picker dialog or, for numbers, an inline editor. The value lives in a
// field binding shared with the page; a yes/no value in a flag binding.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_widgets/field_binding/field_binding.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_overlay/input_button/input_button_texts.h"
#include "vantrel_overlay/input_button/input_value.h"
#include "vantrel_overlay/input_button/value_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_input_button {

enum class InputKind : std::uint8_t { Colour, Toggle, DateTime, Date, Telephone, Select, Number };

/// A named catalogue icon, or a colour swatch (linear RGBA).
using IconFace = std::variant<std::string, Rgba>;
struct ButtonIcon {
  IconFace face;
  float size = 20.0f;  // logical px
};

class VantrelInputButton final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_input_button::VantrelInputButton";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  /// A colour field styled from the current theme, with fresh bindings and English texts.
  VantrelInputButton();

  // ---- builders ----
  /// Texts in the user's UI language, from the installed text source (see
  /// input_button_text_source.h); English when none is installed.
  VantrelInputButton localize() &&;
  /// Texts the application looked up in a language of its choosing.
  VantrelInputButton with_texts(InputButtonTexts chosen) &&;
  VantrelInputButton with_overlay(vantrel_overlay::runtime::OverlayHandle handle) &&;
  VantrelInputButton with_binding(std::shared_ptr<BoundTextCell> text, std::shared_ptr<std::uint64_t> revision) &&;
  /// A select field over `options` (replacing any earlier list).
  VantrelInputButton with_options(std::string_view title, std::vector<InputOption> options) &&;
  /// A whole-number field; a blank binding gets the default clamped into the bounds.
  VantrelInputButton with_number(std::string_view label, std::int32_t min, std::int32_t max, std::int32_t default_value,
                                 std::string_view unit) &&;

  // ---- model ----
  InputKind kind = InputKind::Colour;
  FieldBinding binding;
  FlagBinding toggle;
  std::string date_label, colour_label, select_title;
  std::vector<InputOption> options;
  std::string number_label, number_unit;
  std::string telephone_default_country;
  std::string placeholder;
  std::optional<AllDayLink> all_day_link;
  std::optional<std::string> select_confirm;
  std::optional<float> font_size, line_height;
  WidgetDecoration decoration, focus_decoration;
  Rgba fill{}, hover_fill{}, pressed_fill{};
  std::uint32_t value_colour = 0, placeholder_colour = 0, icon_colour = 0, indicator_colour = 0;
  std::optional<ButtonIcon> leading_icon;
  std::optional<ButtonIcon> second_icon;
  InputButtonTexts texts = InputButtonTexts::english();
  std::optional<vantrel_overlay::runtime::OverlayHandle> overlay;
  ValueCallback on_value;
  TapCallback on_tap;
  std::int32_t number_min = 0, number_max = 2147483647, number_default = 0;
  bool with_time = true;
  bool use_list_dialog = false;
  bool searchable = false;
  std::uint8_t select_row_mode = 255;
  bool switch_style = false;
  bool enabled = true;
  bool hovered = false, pressed = false, focused = false;
  bool inline_editing = false;
  vantrel_text_input::VantrelTextInput editor;
  /// Today's date, for the date dialog of a field with no date yet.
  std::function<CivilDate()> today;

  // ---- values ----
  /// The bound text as a number within the ordered bounds (the default when it does not read).
  std::int32_t bound_number() const;
  /// Ends an inline edit: stores the edited number and reports it; true when the binding changed.
  bool commit_number_edit();
  /// The inline editor's rectangle inside `local`.
  Rect number_editor_rect(const Rect& local, const LayoutContext& ctx) const;
  /// The text shown for the value and its colour (packed).
  std::pair<std::string, std::uint32_t> display_text() const;
  /// The label of the first option whose value is `value`, else the value when it is not blank, else the placeholder.
  std::string select_display_label(std::string_view value) const;
  /// The caption shown with the value; empty for kinds without one.
  std::string caption() const;
  /// The value text of a captioned kind, as drawn.
  std::string value_text() const;
  /// The number field's label: `number_label`, or the "Value" text when blank.
  std::string number_caption() const;

  // ---- widget ----
  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool hover_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_cancel(const Rect& local, const LayoutContext& ctx) override;
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool button_down(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton button) override;
  bool button_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool button_dragged(float window_x, float window_y, float x, float y, const Rect& local, const LayoutContext& ctx,
                      PointerButton button) override;
  bool button_up(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton button) override;
  bool pointer_leave() override;
  bool set_focused(bool value) override;
  bool is_focusable() const override { return enabled; }
  bool focus_on_tap() const override { return enabled; }
  bool focus_on_press() const override { return enabled; }
  bool wants_navigation_keys() const override { return enabled && editing() && !editor.read_only; }
  bool key_action(KeyAction action) override;
  bool text_input(std::string_view text) override;
  /// A combo box for a choice, a spin button with its value for a number, a
  /// check box for a switch, else a button; named by its caption.
  AccessibleNode accessible() const override;
  /// A number field takes the value as if typed into it.
  bool set_accessible_value(double value) override;
  bool ime_preedit(std::string_view text, std::optional<std::pair<std::size_t, std::size_t>> cursor) override;
  std::optional<EditableState> text_edit_state() const override;
  bool apply_text_edit_state(EditableState state) override;
  std::optional<Rect> caret_rect(const Rect& local, const LayoutContext& ctx) const override;
  std::optional<SelectionInfo> selection_info(const Rect& local, const LayoutContext& ctx) const override;
  bool long_press(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool move_selection_handle(std::uint8_t handle, float x, float y) override;
  bool text_command(TextCommand command) override;
  TextSelectionSupport text_selection_support() const override;
  std::optional<Instant> next_deadline() const override;
  std::optional<float> height_for_width(float width, const LayoutContext& ctx) override;
  std::optional<float> intrinsic_width(const LayoutContext& ctx) override;
  std::optional<float> preferred_height() const override;

  bool editing() const { return kind == InputKind::Number && inline_editing; }

 private:
  /// Puts `value` into the editor with the caret at its end and nothing selected.
  void reset_editor(std::int32_t value);
  void blur_editor();
  Rect m_editor_rect;  // the last editor rect (local), for operations that get no rect
  LayoutContext m_ctx;
};

/// Opens the built-in dialog a tap on a date, telephone or select field opens; nothing for other kinds.
void open_field_dialog(VantrelInputButton& button);
/// Opens the searchable list of a select field's options; nothing without an overlay or options.
void open_list_dialog(VantrelInputButton& button);

}  // namespace qim::vantrel_widgets::vantrel_input_button
