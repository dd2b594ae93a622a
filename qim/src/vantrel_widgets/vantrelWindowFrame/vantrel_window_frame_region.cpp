#include "vantrel_widgets/vantrelWindowFrame/vantrel_window_frame_region.h"

#include "platform/events/runtime_event_proxy.h"
#include "vantrel_widgets/painting/painters.h"

namespace qim::vantrel_widgets::vantrel_window_frame_region {
namespace {

CursorKind resize_cursor(vantrel_app::ResizeEdge edge) {
  using vantrel_app::ResizeEdge;
  switch (edge) {
    case ResizeEdge::Left: case ResizeEdge::Right: return CursorKind::ResizeEastWest;
    case ResizeEdge::Top: case ResizeEdge::Bottom: return CursorKind::ResizeNorthSouth;
    case ResizeEdge::TopLeft: case ResizeEdge::BottomRight: return CursorKind::ResizeNwSe;
    case ResizeEdge::TopRight: case ResizeEdge::BottomLeft: return CursorKind::ResizeNeSw;
  }
  return CursorKind::ResizeNeSw;
}

}  // namespace

std::unique_ptr<VantrelWindowFrameRegion> VantrelWindowFrameRegion::caption(std::unique_ptr<VantrelWidget> caption) {
  return std::make_unique<VantrelWindowFrameRegion>(
      vantrel_app::WindowCommand{.kind = vantrel_app::WindowCommandKind::DragMove}, CursorKind::Arrow, std::move(caption));
}

std::unique_ptr<VantrelWindowFrameRegion> VantrelWindowFrameRegion::resize_border(vantrel_app::ResizeEdge edge) {
  return std::make_unique<VantrelWindowFrameRegion>(
      vantrel_app::WindowCommand{.kind = vantrel_app::WindowCommandKind::DragResize, .edge = edge}, resize_cursor(edge));
}

void VantrelWindowFrameRegion::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  paint_inner_widget(inner.get(), out, local, ctx);
}

bool VantrelWindowFrameRegion::pointer_down(float x, float y, const Rect& local, const LayoutContext&) {
  if (!local.contains(x, y)) return false;
  vantrel_app::runtime_post_window_command(command);
  return true;
}

bool VantrelWindowFrameRegion::button_down(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton) {
  return pointer_down(x, y, local, ctx);
}

}  // namespace qim::vantrel_widgets::vantrel_window_frame_region
