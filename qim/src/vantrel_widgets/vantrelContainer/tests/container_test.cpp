/*
 * Checks that a container draws its inner widget in its own rectangle and offsets its children by
 * its own position only. A controller lays out a container holding a swatch, with an empty
 * container as its child; the first is then fetched from the controller and rendered into a
 * separate display list.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_widgets/vantrelContainer/vantrel_container.h"

namespace qim::vantrel_widgets::vantrel_container {
namespace {

// A leaf that draws one quad over itself and repaints only on scale changes.
class Swatch final : public VantrelWidget {
 public:
  WidgetTypeId type_id() const override { return widget_type_id("tests::Swatch"); }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return "tests::Swatch"; }
  void render(DisplayList& out, const Rect& local, const LayoutContext&) override { push_quad(out, local, {1, 0, 0, 1}); }
  ViewportChange repaint_on_viewport_change() const override { return {false, false, true}; }
};

TEST(Container, DrawsItsInnerWidgetAndKeepsChildrenWhereAsked) {
  using namespace vantrel_controller;
  auto c = controller_new({800, 600, 1});
  const WidgetId box = controller_insert_widget(*c, std::nullopt, Rect{0.2f, 0.1f, 0.6f, 0.4f}, {},
                                                std::make_unique<VantrelContainer>(std::make_unique<Swatch>()));
  const Rect asked{0.1f, -0.05f, 0.2f, 0.1f};
  const WidgetId child = controller_insert_child(*c, box, asked, {}, std::make_unique<VantrelContainer>());
  // Layout has to run before arranged_rect is read. The child's request is relative to its parent:
  // x 0.1 + 0.2 = 0.3, y -0.05 + 0.1 = 0.05, size unchanged.
  controller_ensure_layout(*c);
  EXPECT_EQ(controller_entry(*c, child)->arranged_rect, asked.moved(0.2f, 0.1f));

  auto* w = controller_widget_as<VantrelContainer>(*c, box);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->repaint_on_viewport_change(), (ViewportChange{false, false, true}));
  DisplayList list;
  w->render(list, Rect{0, 0, 0.6f, 0.4f}, c->viewport);
  // A fatal assertion, because the lines below index the first layer. The swatch's single quad
  // accounts for the four vertices.
  ASSERT_EQ(list.layers.size(), 1u);
  EXPECT_EQ(list.layers[0].rect, (Rect{0, 0, 0.6f, 0.4f}));
  EXPECT_EQ(list.layers[0].list.vertices.size(), 4u);

  VantrelContainer empty;
  DisplayList none;
  empty.render(none, Rect{0, 0, 1, 1}, c->viewport);
  EXPECT_TRUE(none.draws_nothing());
  // Without an inner widget the answer is a default ViewportChange, which must have no flag set.
  EXPECT_FALSE(empty.repaint_on_viewport_change().any());
  controller_build_scene(*c);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_container
