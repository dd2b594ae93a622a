#include <gtest/gtest.h>

#include <cmath>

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

// Each card's edit and delete icons sit on the card they act on, not in a
// row of their own under the header.
TEST(ProfileViews, EachCardCarriesItsOwnEditAndDeleteIcons) {
  auto c = vc::controller_new({800, 600, 1});
  const qim::vantrel_widgets::Rect area{0, 0, 1, 1};
  const auto root = ui_common::empty_page_root(*c, area);
  const ProfileViews views = profile_views_build(*c, root.content, ProfileHandles{}, languages::Language::en);
  qim::vantrel_templates::template_arrange(root, *c, area);
  vc::controller_ensure_layout(*c);
  const auto bounds = [&](WidgetId id) {
    const auto b = vc::controller_widget_bounds(*c, id);
    EXPECT_TRUE(b && b->width > 0.0f && b->height > 0.0f) << "widget " << id;
    return b.value_or(qim::vantrel_widgets::Rect{});
  };
  // Boxes are held by their centres.
  const auto inside = [](const qim::vantrel_widgets::Rect& inner, const qim::vantrel_widgets::Rect& outer) {
    constexpr float e = 1e-4f;
    return std::abs(inner.x - outer.x) + inner.width / 2 <= outer.width / 2 + e &&
           std::abs(inner.y - outer.y) + inner.height / 2 <= outer.height / 2 + e;
  };
  const auto overlaps = [](const qim::vantrel_widgets::Rect& a, const qim::vantrel_widgets::Rect& b) {
    return std::abs(a.x - b.x) < (a.width + b.width) / 2 && std::abs(a.y - b.y) < (a.height + b.height) / 2;
  };
  const auto banner = bounds(views.banner), avatar = bounds(views.avatar);
  for (const WidgetId icon : {views.picture_edit, views.picture_delete}) {
    EXPECT_TRUE(inside(bounds(icon), avatar)) << "a picture icon off the picture";
  }
  for (const WidgetId icon : {views.banner_edit, views.banner_delete}) {
    EXPECT_TRUE(inside(bounds(icon), banner)) << "a banner icon off the banner";
    EXPECT_FALSE(overlaps(bounds(icon), avatar)) << "a banner icon over the picture";
  }
  EXPECT_FALSE(overlaps(bounds(views.picture_edit), bounds(views.picture_delete)));
  EXPECT_FALSE(overlaps(bounds(views.banner_edit), bounds(views.banner_delete)));
}

}  // namespace
}  // namespace qim_app_shared::pages::profile
