/*
 * A wrapper that changes only where its button is drawn. `render` narrows the cell to a square,
 * while input, focus, deadline and accessibility calls go straight to the wrapped button, which
 * keeps all the interaction state. Pointer calls pass on the whole `local` rectangle, not the
 * drawn square, so the button judges positions against the full cell.
 */
#pragma once
// The drawer's close button: an icon-only button drawn as a square no larger
// than its icon box, centred in the cell the drawer gives it.

#include "vantrel_widgets/vantrelButton/vantrel_button.h"

namespace qim::vantrel_widgets::vantrel_drawer::dismiss {

// A further `VantrelWidget` handler that the button should react to needs a forwarding override
// here as well; without one the base class answers and the button never hears of the call.
class DrawerDismissButton final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_drawer::dismiss::DrawerDismissButton";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  DrawerDismissButton(vantrel_button::VantrelButton button, float icon_box, float icon_inner_size)
      : button(std::move(button)), icon_box(icon_box), icon_inner_size(icon_inner_size) {}

  // Held by value, so its hover, press and focus state goes away when this widget is replaced.
  vantrel_button::VantrelButton button;
  // Read on each `render` through `drawn_square`, where values below 1 count as 1.
  float icon_box = 28.0f;         // logical px, largest side of the drawn square
  float icon_inner_size = 16.0f;  // logical px

  /// The square the button is drawn in: min(width, height, icon box) around the centre of `local`.
  Rect drawn_square(const Rect& local, const LayoutContext& ctx) const;

  // Its own id rather than the button's, so a lookup by type can tell it from a plain button.
  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  // Any timed work belongs to the button, so its deadline has to be passed up from here.
  std::optional<Instant> next_deadline() const override { return button.next_deadline(); }
  AccessibleNode accessible() const override { return button.accessible(); }
  // Passed on because the button changes its own look, and this widget holds no redraw flag of its
  // own.
  bool take_redraw_request() override { return button.take_redraw_request(); }
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override { return button.tap(x, y, local, ctx); }
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override {
    return button.pointer_down(x, y, local, ctx);
  }
  bool button_down(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton b) override {
    return button.button_down(x, y, local, ctx, b);
  }
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override {
    return button.pointer_moved(x, y, local, ctx);
  }
  bool button_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override {
    return button.button_moved(x, y, local, ctx);
  }
  // Both coordinate pairs go through unchanged; nothing is shifted to the drawn square.
  bool button_dragged(float wx, float wy, float x, float y, const Rect& local, const LayoutContext& ctx,
                      PointerButton b) override {
    return button.button_dragged(wx, wy, x, y, local, ctx, b);
  }
  bool hover_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override {
    return button.hover_moved(x, y, local, ctx);
  }
  bool pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) override {
    return button.pointer_up(x, y, local, ctx);
  }
  bool button_up(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton b) override {
    return button.button_up(x, y, local, ctx, b);
  }
  // Must reach the same button that received the press, or that button would not learn that it was
  // cancelled.
  bool pointer_cancel(const Rect& local, const LayoutContext& ctx) override { return button.pointer_cancel(local, ctx); }
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override {
    return button.pointer_hover(x, y, local, ctx);
  }
  bool pointer_leave() override { return button.pointer_leave(); }
  bool set_focused(bool focused) override { return button.set_focused(focused); }
  // The focus answers come from the button too, so they agree with the widget that receives
  // `set_focused`.
  bool is_focusable() const override { return button.is_focusable(); }
  bool focus_on_tap() const override { return button.focus_on_tap(); }
  bool focus_on_press() const override { return button.focus_on_press(); }
  bool allows_press_cancel(float dx, float dy) const override { return button.allows_press_cancel(dx, dy); }
};

}  // namespace qim::vantrel_widgets::vantrel_drawer::dismiss
