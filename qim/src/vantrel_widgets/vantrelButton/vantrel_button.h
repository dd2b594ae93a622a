#pragma once
// The framework's push button: a label with optional icons on a themed
// surface, with hover, press and focus visuals, an optional toggle state, a
// busy state with a spinner, a confirmation tick for 1.6 s before taps are
// accepted again, a badge dot and a pulsing attention outline. A tap calls
// the callback on the UI thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "vantrel_widgets/vantrelButton/button_style.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_icon {
class IconSource;  // lives for the whole run; referenced, never owned
}

namespace qim::vantrel_widgets::vantrel_button {

enum class ActivationMode : std::uint8_t {
  Normal = 0,
  Busy = 1,   // no input; a spinner replaces the content
  Armed = 2,  // busy until the arming instant, then a tick for 1.6 s, then normal
};

/// How long an armed button shows its tick and refuses taps.
inline constexpr std::chrono::milliseconds kConfirmation{1600};
/// The shortest time the pressed look lasts after a press driven from outside.
inline constexpr std::chrono::milliseconds kReleaseHold{220};

class VantrelButton;
/// Sets the press feedback driven by the page dispatcher (0 idle, 1 pressed,
/// 2 released); answers whether it changed. A released button keeps its
/// pressed look until at least `kReleaseHold` after the press.
bool button_set_feedback(VantrelButton& button, std::uint8_t feedback);

class VantrelButton final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_button::VantrelButton";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);
  static constexpr std::string_view kLogTarget = "qim::vantrel_widgets::vantrel_button";

  /// A bordered button in the current theme with that label, no icons and no callback.
  explicit VantrelButton(std::string label = {});
  static VantrelButton with_label(std::string label) { return VantrelButton(std::move(label)); }
  static VantrelButton bordered(std::string label) { return with_label(std::move(label)); }

  std::string label;
  std::string toggled_label;  // shown while toggled
  /// The role it plays where it is not a plain button (a menu's entry).
  std::optional<AccessibleRole> accessible_role;
  std::string hint;           // shown beside the button while the pointer rests on it
  /// Names an icon-only button that shows no hint, for assistive technology;
  /// in the user's language.
  std::string accessible_name;
  std::optional<Instant> arming_instant;
  const vantrel_icon::IconSource* icon = nullptr;
  const vantrel_icon::IconSource* trailing_icon = nullptr;  // drawn only without `icon`
  const vantrel_icon::IconSource* leading_icon = nullptr;   // drawn only without `icon`
  std::function<void(const Rect&)> on_tap;
  std::optional<Rgba> swatch;  // a colour square before the label
  ButtonStyle style;
  std::array<float, 2> icon_size{24.0f, 24.0f};  // logical px
  bool badge = false;
  std::uint32_t badge_colour = 0;
  bool icon_only = false, toggled = false, focused = false, hovered = false, pressed = false;
  bool enabled = true, attention = false, is_toggle = false, focus_on_press_flag = false;
  ActivationMode activation_mode = ActivationMode::Normal;
  std::uint8_t label_alignment = 2;  // 2 centres the label
  std::uint8_t icon_position = 0;    // 0 icon first, 1 label first, 2 and 3 stacked
  std::optional<std::uint8_t> label_alignment_override;
  CursorKind hover_cursor = CursorKind::Hand;
  std::uint8_t feedback = 0;  // 0 idle, 1 pressed, 2 released; see button_set_feedback
  std::optional<Instant> pressed_at, release_until;
  /// The monotonic clock for arming and deadlines; tests install their own.
  std::function<Instant()> clock = [] { return std::chrono::steady_clock::now(); };

  /// Taps and pointer input are accepted: enabled, and normal or past its confirmation.
  bool is_active() const;
  /// Busy: the spinner is shown (mode 1, or armed before its instant).
  bool is_busy() const;
  /// Within the 1.6 s after the arming instant: the tick is shown.
  bool is_confirming() const;
  /// The pressed look is shown: pointer held, or feedback pressed or still releasing.
  bool shows_pressed() const;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::optional<float> intrinsic_width(const LayoutContext& ctx) override;
  /// The height of the label or icon and the padding, at any width.
  std::optional<float> height_for_width(float width, const LayoutContext& ctx) override;
  std::optional<Instant> next_deadline() const override;
  bool take_redraw_request() override { return std::exchange(m_redraw, false); }
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool button_down(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton) override {
    return pointer_down(x, y, local, ctx);
  }
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool button_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override {
    return pointer_moved(x, y, local, ctx);
  }
  bool button_dragged(float, float, float x, float y, const Rect& local, const LayoutContext& ctx,
                      PointerButton) override {
    return pointer_moved(x, y, local, ctx);
  }
  bool hover_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool button_up(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton) override {
    return pointer_up(x, y, local, ctx);
  }
  bool pointer_cancel(const Rect& local, const LayoutContext& ctx) override;
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_leave() override;
  bool set_focused(bool focus) override;
  bool is_focusable() const override { return is_active(); }
  bool focus_on_press() const override { return focus_on_press_flag; }
  bool allows_press_cancel(float, float) const override { return true; }
  std::string_view hover_hint() const override { return hint; }
  AccessibleNode accessible() const override;

 private:
  friend bool button_set_feedback(VantrelButton& button, std::uint8_t feedback);
  float font_px(const LayoutContext& ctx) const;
  float line_px(const LayoutContext& ctx) const;
  bool m_redraw = false;
  float m_theme_font_size = 14.0f, m_theme_line_height = 20.0f;  // read from the theme when built
};

}  // namespace qim::vantrel_widgets::vantrel_button
