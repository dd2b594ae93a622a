#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "languages/translate.h"
#include "pages/profile/profile_views.h"
#include "texts/text_ids.h"
#include "ui_common/page_root.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_templates/layout_template.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::profile {
namespace {

namespace vc = qim::vantrel_controller;

// Built on the page root the host gives it, as the host arranges it, in an
// 800 × 600 window.
class ProfileViewsTest : public ::testing::Test {
 protected:
  ProfileViewsTest() {
    qim::vantrel_templates::template_arrange(root, *c, area);
    vc::controller_ensure_layout(*c);
  }
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({800, 600, 1});
  const qim::vantrel_widgets::Rect area{0, 0, 1, 1};
  const qim::vantrel_templates::MountedTemplate root = ui_common::empty_page_root(*c, area);
  const ProfileViews views = profile_views_build(*c, root.content, ProfileHandles{}, languages::Language::en);
};

TEST_F(ProfileViewsTest, TheFieldsAndButtonsSpanThePageInsideItsMargins) {
  const auto page = vc::controller_widget_bounds(*c, root.root);
  ASSERT_TRUE(page && page->width > 0.0f);
  for (const WidgetId id : {views.inputs[0], views.inputs[kProfileFieldCount - 1], views.save, views.banner}) {
    const auto bounds = vc::controller_widget_bounds(*c, id);
    ASSERT_TRUE(bounds);
    EXPECT_GT(bounds->width, 0.9f * page->width) << "widget " << id;
    EXPECT_GT(bounds->height, 0.0f) << "widget " << id;
    // 12 px clear of either window edge (800 px are 2 units).
    EXPECT_GE(bounds->min_x() - page->min_x(), 12 * 2.0f / 800) << "widget " << id;
    EXPECT_GE(page->max_x() - bounds->max_x(), 12 * 2.0f / 800) << "widget " << id;
  }
}

// A field that holds text shows no placeholder: its name stays above it.
TEST_F(ProfileViewsTest, EveryFieldShowsItsNameAboveIt) {
  namespace vw = qim::vantrel_widgets;
  std::vector<WidgetId> all;
  vc::controller_collect_subtree(*c, root.root, all);
  for (const WidgetId id : views.inputs) {
    const auto* input = vc::controller_widget_as<vw::vantrel_text_input::VantrelTextInput>(*c, id);
    ASSERT_TRUE(input);
    SCOPED_TRACE(input->placeholder);
    const auto field = vc::controller_widget_bounds(*c, id);
    ASSERT_TRUE(field);
    bool named = false;
    for (const WidgetId other : all) {
      const auto* text = vc::controller_widget_as<vw::vantrel_text::VantrelText>(*c, other);
      const auto box = vc::controller_widget_bounds(*c, other);
      if (!text || text->text != input->placeholder || !box) continue;
      // Just above the field (y grows upwards), as wide as it and one line high.
      const float gap = box->min_y() - field->max_y();
      named |= gap >= 0.0f && gap < 10 * 2.0f / 600 && std::abs(box->min_x() - field->min_x()) < 1e-4f &&
               box->height * 600 / 2 >= 12.0f;
    }
    EXPECT_TRUE(named) << "no name above the field";
  }
}

// Each card's edit and delete icons sit on the card they act on, not in a
// row of their own under the header.
TEST_F(ProfileViewsTest, EachCardCarriesItsOwnEditAndDeleteIcons) {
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

// The picture and the banner are images a screen reader names, in the
// page's language; their icons stay buttons of their own.
TEST(ProfilePictures, ThePictureAndTheBannerAreImagesNamedInThePagesLanguage) {
  namespace vw = qim::vantrel_widgets;
  for (const languages::Language language : {languages::Language::en, languages::Language::de, languages::Language::hi}) {
    SCOPED_TRACE(static_cast<int>(language));
    auto c = vc::controller_new({800, 600, 1});
    const auto root = ui_common::empty_page_root(*c, {0, 0, 1, 1});
    const ProfileViews views = profile_views_build(*c, root.content, ProfileHandles{}, language);
    for (const auto& [id, text] : {std::pair{views.avatar, texts::additional::profile_picture},
                                   std::pair{views.banner, texts::additional::banner_picture}}) {
      const vw::AccessibleNode node = vc::controller_widget(*c, id)->accessible();
      EXPECT_EQ(node.role, vw::AccessibleRole::Image);
      EXPECT_EQ(node.name, languages::translate(language, text));
    }
    EXPECT_EQ(vc::controller_widget(*c, views.picture_edit)->accessible().role, vw::AccessibleRole::PushButton);
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::profile
