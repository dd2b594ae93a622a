#include <gtest/gtest.h>

#include "pages/profile/profile_views.h"
#include "ui_common/page_root.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_templates/layout_template.h"

namespace qim_app_shared::pages::profile {
namespace {

namespace vc = qim::vantrel_controller;

// Built on the page root the host gives it, as the host arranges it.
TEST(ProfileViews, TheFieldsAndButtonsSpanThePage) {
  auto c = vc::controller_new({800, 600, 1});
  const qim::vantrel_widgets::Rect area{0, 0, 1, 1};
  const auto root = ui_common::empty_page_root(*c, area);
  const ProfileViews views = profile_views_build(*c, root.content, ProfileHandles{}, languages::Language::en);
  qim::vantrel_templates::template_arrange(root, *c, area);
  vc::controller_ensure_layout(*c);
  const auto page = vc::controller_widget_bounds(*c, root.root);
  ASSERT_TRUE(page && page->width > 0.0f);
  for (const WidgetId id : {views.inputs[0], views.inputs[kProfileFieldCount - 1], views.save, views.banner}) {
    const auto bounds = vc::controller_widget_bounds(*c, id);
    ASSERT_TRUE(bounds);
    EXPECT_GT(bounds->width, 0.9f * page->width) << "widget " << id;
    EXPECT_GT(bounds->height, 0.0f) << "widget " << id;
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::profile
