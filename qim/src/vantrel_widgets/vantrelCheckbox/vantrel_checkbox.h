#pragma once
// A two-state toggle: a 22 px box with a tick when checked and an optional
// label to its right.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_controller/widget/pressable_leaf.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_icon {
class IconSource;
}

namespace qim::vantrel_widgets::vantrel_checkbox {

struct CheckboxStyle {
  WidgetDecoration decoration;
  Rgba fill{};
};

/// The six looks, in this order.
enum class CheckboxLook : std::uint8_t {
  Unchecked, UncheckedHovered, UncheckedPressed, Checked, CheckedHovered, CheckedPressed
};

class VantrelCheckbox final : public PressableLeaf {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_checkbox::VantrelCheckbox";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);
  static constexpr std::string_view kTickIcon = "vantrelcheckbox-smalltick";

  /// Styles, tick and colours from the current theme; no label, no callback.
  explicit VantrelCheckbox(bool checked = false);

  std::optional<std::string> label;
  /// What a screen reader calls a box without a label (the thing it ticks).
  std::string accessible_name;
  const vantrel_icon::IconSource* tick_icon = nullptr;
  std::function<void(bool)> on_change;
  std::array<CheckboxStyle, 6> styles;
  /// Drawn around the box and its label while the box has the focus.
  WidgetDecoration focus_ring;
  std::uint32_t tick_colour = 0;
  float tick_size = 16.0f;
  bool checked = false;

  CheckboxLook look() const;
  bool focused() const { return m_focused; }

  WidgetTypeId type_id() const override { return kTypeId; }
  std::string_view type_name() const override { return kTypeName; }
  AccessibleNode accessible() const override {
    return {.role = AccessibleRole::CheckBox,
            .name = label.value_or(accessible_name),
            .checkable = true,
            .checked = checked};
  }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::optional<float> height_for_width(float width, const LayoutContext& ctx) override;
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool key_action(KeyAction action) override;
  bool is_focusable() const override { return true; }
  bool focus_on_tap() const override { return true; }
  bool focus_on_press() const override { return true; }
  bool set_focused(bool focused) override { return std::exchange(m_focused, focused) != focused; }

  /// The box (local): 22 px at the left edge with a label, else the whole rectangle.
  Rect box_rect(const Rect& local, const LayoutContext& ctx) const;

 private:
  void toggle();
  bool m_focused = false;
};

}  // namespace qim::vantrel_widgets::vantrel_checkbox
