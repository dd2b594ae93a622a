#pragma once
// A two-state toggle: a 22 px box with a tick when checked and an optional
// label to its right.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/widget/press_state.h"
#include "vantrel_widgets/widget/vantrel_widget.h"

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

class VantrelCheckbox final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_checkbox::VantrelCheckbox";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);
  static constexpr std::string_view kTickIcon = "vantrelcheckbox-smalltick";

  /// Styles, tick and colours from the current theme; no label, no callback.
  explicit VantrelCheckbox(bool checked = false);

  std::optional<std::string> label;
  const vantrel_icon::IconSource* tick_icon = nullptr;
  std::function<void(bool)> on_change;
  std::array<CheckboxStyle, 6> styles;
  std::uint32_t tick_colour = 0;
  float tick_size = 16.0f;
  bool checked = false;

  CheckboxLook look() const;
  bool focused() const { return m_focused; }

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::optional<float> height_for_width(float width, const LayoutContext& ctx) override;
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool key_action(KeyAction action) override;
  bool is_focusable() const override { return true; }
  bool focus_on_tap() const override { return true; }
  bool focus_on_press() const override { return true; }
  bool set_focused(bool focused) override { return std::exchange(m_focused, focused) != focused; }
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext&) override {
    return m_press.down(local.contains(x, y));
  }
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext&) override {
    return m_press.moved(local.contains(x, y));
  }
  bool hover_moved(float x, float y, const Rect& local, const LayoutContext&) override {
    return m_press.hover(local.contains(x, y));
  }
  bool pointer_cancel(const Rect&, const LayoutContext&) override { return m_press.cancel(); }
  std::uint8_t pointer_hover(float x, float y, const Rect& local, const LayoutContext&) override {
    return local.contains(x, y) ? 1 : 0;
  }
  bool pointer_up(float x, float y, const Rect& local, const LayoutContext&) override {
    m_press.up(local.contains(x, y));
    return false;  // the controller's tap follows
  }
  bool button_down(float x, float y, const Rect& local, const LayoutContext& ctx, std::uint8_t) override {
    return pointer_down(x, y, local, ctx);
  }
  bool button_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override {
    return pointer_moved(x, y, local, ctx);
  }
  bool button_dragged(float, float, float x, float y, const Rect& local, const LayoutContext& ctx,
                      std::uint8_t) override {
    return pointer_moved(x, y, local, ctx);
  }
  bool button_up(float x, float y, const Rect& local, const LayoutContext& ctx, std::uint8_t) override {
    return pointer_up(x, y, local, ctx);
  }
  bool pointer_leave() override { return m_press.leave(); }

  /// The box (local): 22 px at the left edge with a label, else the whole rectangle.
  Rect box_rect(const Rect& local, const LayoutContext& ctx) const;

 private:
  void toggle();
  PressState m_press;
  bool m_focused = false;
};

}  // namespace qim::vantrel_widgets::vantrel_checkbox
