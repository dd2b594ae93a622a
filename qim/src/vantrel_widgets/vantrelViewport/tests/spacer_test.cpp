#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelViewport/mounted_viewport_spacer.h"

namespace qim::vantrel_widgets::vantrel_viewport {
namespace {

TEST(ViewportSpacer, SyncMountsResizesAndRemoves) {
  using namespace vantrel_controller;
  auto c = controller_new({800, 600, 1});
  const WidgetId parent =
      controller_insert_widget(*c, std::nullopt, Rect{0, 0, 2, 2}, {}, std::make_unique<MountedViewportSpacer>());
  std::optional<WidgetId> slot;
  sync_viewport_spacer(*c, parent, slot, 1.0f, 0.0f);
  EXPECT_FALSE(slot);
  sync_viewport_spacer(*c, parent, slot, 1.0f, 0.4f);
  ASSERT_TRUE(slot);
  const WidgetId first = *slot;
  EXPECT_EQ(controller_children_of(*c, parent), std::vector<WidgetId>{first});
  EXPECT_EQ(controller_entry(*c, first)->assigned_rect, (Rect{0, 0, 1.0f, 0.4f}));
  sync_viewport_spacer(*c, parent, slot, 1.0f, 0.7f);
  EXPECT_EQ(slot, first);
  EXPECT_EQ(controller_entry(*c, first)->assigned_rect.height, 0.7f);
  sync_viewport_spacer(*c, parent, slot, 1.0f, 0.0f);
  EXPECT_FALSE(slot);
  EXPECT_FALSE(controller_entry(*c, first));
  EXPECT_TRUE(controller_children_of(*c, parent).empty());
  sync_viewport_spacer(*c, parent, slot, 1.0f, 0.2f);
  ASSERT_TRUE(slot);
  EXPECT_NE(*slot, first);  // a new spacer
  EXPECT_TRUE(controller_widget_as<MountedViewportSpacer>(*c, *slot));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_viewport
