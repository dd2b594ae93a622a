#pragma once
// A leaf widget whose pointer operations follow the common hover-and-press
// pattern over its whole rectangle (edges included); the primary and any
// other button behave alike. Derived widgets read the flags to pick a look.

#include "vantrel_controller/widget/press_state.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets {

/// A widget that treats every mouse button as the primary pointer.
class AnyButtonAsPointer : public VantrelWidget {
 public:
  bool button_down(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton) override {
    return pointer_down(x, y, local, ctx);
  }
  bool button_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override {
    return pointer_moved(x, y, local, ctx);
  }
  bool button_dragged(float, float, float x, float y, const Rect& local, const LayoutContext& ctx,
                      PointerButton) override {
    return pointer_moved(x, y, local, ctx);
  }
  bool button_up(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton) override {
    return pointer_up(x, y, local, ctx);
  }
};

class PressableLeaf : public AnyButtonAsPointer {
 public:
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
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
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext&) override {
    return local.contains(x, y) ? CursorKind::Hand : CursorKind::Arrow;
  }
  /// Not consumed, so that the controller's tap follows.
  bool pointer_up(float x, float y, const Rect& local, const LayoutContext&) override {
    m_press.up(local.contains(x, y));
    return false;
  }
  bool pointer_leave() override { return m_press.leave(); }

  bool hovered() const { return m_press.hovered; }
  bool pressed() const { return m_press.pressed; }

 protected:
  PressState m_press;
};

}  // namespace qim::vantrel_widgets
