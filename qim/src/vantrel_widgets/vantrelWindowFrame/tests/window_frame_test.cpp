#include <gtest/gtest.h>

#include "platform/events/runtime_event_proxy.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_widgets/vantrelWindowFrame/vantrel_window_frame.h"
#include "vantrel_widgets/vantrelWindowFrame/vantrel_window_frame_region.h"

namespace qim::vantrel_widgets {
namespace {

using vantrel_app::WindowCommand;
using vantrel_app::WindowCommandKind;

const Rgba kFill{0.2f, 0.3f, 0.4f, 1.0f};

TEST(WindowFrame, SurfaceAndTwoCornerPiecesBelowItsLowerEdge) {
  vantrel_window_frame::VantrelWindowFrame frame(WidgetDecoration::uniform({0, 0, 0, 1}, 1, 12), kFill);
  struct Case {
    const char* name;
    LayoutContext ctx;
    float width;  // window units
    std::size_t boxes;
    float piece_width;
  } cases[] = {
      {"wide frame", {1000, 500, 1}, 1.0f, 3, 0.024f},
      {"narrower than 12 px", {1000, 500, 1}, 0.01f, 3, 0.01f},
      {"scale 0: the surface alone", {1000, 500, 0}, 1.0f, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DisplayList list;
    const Rect local{0, 0, c.width, 0.2f};  // 50 px tall: the box is not split
    frame.render(list, local, c.ctx);
    ASSERT_EQ(list.boxes.size(), c.boxes);
    if (c.boxes < 3) continue;
    const BoxPrimitive& left = list.boxes[list.boxes.size() - 2];
    const BoxPrimitive& right = list.boxes.back();
    EXPECT_NEAR(left.rect.width, c.piece_width, 1e-6);
    EXPECT_NEAR(right.rect.width, c.piece_width, 1e-6);
    EXPECT_NEAR(left.rect.min_x(), local.min_x(), 1e-6);
    EXPECT_NEAR(right.rect.max_x(), local.max_x(), 1e-6);
    EXPECT_NEAR(left.rect.max_y(), local.min_y(), 1e-6);
    EXPECT_NEAR(left.rect.height, 0.048f, 1e-6);  // 12 px of a 500 px tall viewport
    EXPECT_EQ(left.fill, kFill);
  }
}

class RegionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    channel = std::make_shared<vantrel_app::RuntimeEventChannel>([] {});
    vantrel_app::runtime_event_proxy_install(vantrel_app::RuntimeEventProxy(channel));
  }
  void TearDown() override { vantrel_app::runtime_event_proxy_clear(); }

  std::vector<WindowCommand> commands() {
    std::vector<WindowCommand> out;
    for (const auto& e : channel->drain())
      if (const auto* w = std::get_if<vantrel_app::WindowCommandEvent>(&e.payload)) out.push_back(w->command);
    return out;
  }

  std::shared_ptr<vantrel_app::RuntimeEventChannel> channel;
};

TEST_F(RegionTest, PressInsideSendsItsCommandOnce) {
  using namespace vantrel_controller;
  auto c = controller_new({1000, 1000, 1});
  const WidgetId root = controller_insert_widget(
      *c, std::nullopt, Rect{0, 0, 2, 2}, {},
      std::make_unique<vantrel_window_frame::VantrelWindowFrame>(WidgetDecoration{}, kFill));
  const WidgetId caption = controller_insert_child(
      *c, root, Rect{0, 0.9f, 2, 0.2f}, {}, vantrel_window_frame_region::VantrelWindowFrameRegion::caption(nullptr));
  controller_insert_child(*c, root, Rect{0.99f, 0, 0.02f, 1.6f}, {},
                          vantrel_window_frame_region::VantrelWindowFrameRegion::resize_border(vantrel_app::ResizeEdge::Right));
  controller_ensure_layout(*c);

  EXPECT_EQ(controller_pointer_move(*c, {0.99f, 0.0f}), CursorKind::ResizeEastWest);
  EXPECT_EQ(controller_pointer_move(*c, {0.0f, 0.9f}), CursorKind::Arrow);
  EXPECT_TRUE(controller_pointer_down(*c, {0.0f, 0.9f}, false));
  EXPECT_EQ(c->pressed, caption);  // the region holds the press while the system moves the window
  controller_pointer_up(*c, {0.0f, 0.9f}, false);
  controller_pointer_down(*c, {0.99f, 0.0f}, false);
  controller_pointer_up(*c, {0.99f, 0.0f}, false);
  controller_pointer_down(*c, {0.0f, 0.0f}, false);  // on the frame itself: nothing
  const auto sent = commands();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].kind, WindowCommandKind::DragMove);
  EXPECT_EQ(sent[1].kind, WindowCommandKind::DragResize);
  EXPECT_EQ(sent[1].edge, vantrel_app::ResizeEdge::Right);
}

TEST_F(RegionTest, PressOutsideItsRectSendsNothing) {
  auto region = vantrel_window_frame_region::VantrelWindowFrameRegion::caption(nullptr);
  const LayoutContext ctx{1000, 1000, 1};
  EXPECT_FALSE(region->button_down(0.6f, 0, Rect{0, 0, 1, 0.2f}, ctx, PointerButton::Primary));
  EXPECT_TRUE(region->button_down(0.5f, 0.1f, Rect{0, 0, 1, 0.2f}, ctx, PointerButton::Primary));  // the edge counts
  EXPECT_EQ(commands().size(), 1u);
  DisplayList list;
  region->render(list, Rect{0, 0, 1, 0.2f}, ctx);
  EXPECT_TRUE(list.draws_nothing());  // no inner widget: nothing drawn, still moves the window
}

}  // namespace
}  // namespace qim::vantrel_widgets
