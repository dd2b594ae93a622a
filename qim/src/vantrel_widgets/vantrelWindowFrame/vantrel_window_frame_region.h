#pragma once
// An area of the window frame that acts on the native window when pressed:
// the caption that moves the window, the borders that resize it. The command
// goes to the runtime at once; the runtime runs the system move or resize
// while the button is held.

#include <cstdint>
#include <memory>

#include "platform/events/window_command.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_window_frame_region {

class VantrelWindowFrameRegion final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName =
      "qim::vantrel_widgets::vantrel_window_frame_region::VantrelWindowFrameRegion";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  VantrelWindowFrameRegion(vantrel_app::WindowCommand command, CursorKind hover, std::unique_ptr<VantrelWidget> inner = {})
      : inner(std::move(inner)), command(command), hover_cursor(hover) {}
  /// The caption: drags move the window; `caption` (unmounted) is drawn in its place.
  static std::unique_ptr<VantrelWindowFrameRegion> caption(std::unique_ptr<VantrelWidget> caption);
  /// A border or corner that resizes the window from `edge`, with the matching resize cursor.
  static std::unique_ptr<VantrelWindowFrameRegion> resize_border(vantrel_app::ResizeEdge edge);

  std::unique_ptr<VantrelWidget> inner;
  vantrel_app::WindowCommand command;
  CursorKind hover_cursor = CursorKind::Arrow;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  ViewportChange repaint_on_viewport_change() const override {
    return inner ? inner->repaint_on_viewport_change() : ViewportChange{};
  }
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool button_down(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton button) override;
  CursorKind pointer_hover(float, float, const Rect&, const LayoutContext&) override { return hover_cursor; }
};

}  // namespace qim::vantrel_widgets::vantrel_window_frame_region
