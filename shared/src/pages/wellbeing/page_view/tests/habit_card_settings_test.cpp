// The habit card's settings button draws the gear of the icon set in the
// header's text colour, rather than a text glyph the fonts may lack.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app_icons/app_icons.h"
#include "local_settings/local_settings.h"
#include "pages/wellbeing/habit_cards/testing/card_fixture.h"
#include "pages/wellbeing/page_view/wellbeing_page_view.h"
#include "testing/page_screenshot/page_screenshot.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

using namespace testing;
namespace vc = qim::vantrel_controller;
namespace flex = qim::vantrel_widgets::vantrel_flex;
using qim::vantrel_widgets::vantrel_button::VantrelButton;

// Lays out a page with one habit, finds the settings button by its label and checks the icon it
// holds. It then counts light pixels in the drawn header, since a button could hold the right icon
// and still draw it in a colour that does not show.
TEST(HabitCardSettings, TheButtonDrawsTheSettingsIconInTheHeadersTextColour) {
  // Registration comes before the lookup and before the page is built, so both use the same
  // catalogue.
  ASSERT_TRUE(qim_app_shared::app_icons::register_app_icons());
  const auto* settings_icon = qim::vantrel_icon::icon_catalog_find("settings");
  ASSERT_NE(settings_icon, nullptr);
  tavik::testing::PageScreenshot shot(600, 700);
  ASSERT_TRUE(shot.context) << shot.context.error().message;
  auto& c = *shot.controller;
  core::wellbeing::WellbeingPageHandles handles;
  auto& s = handles.state->state;
  // Replaces the whole state, so the account, the habit and its policy have to be set after it.
  s = synced_state();
  s.account = "owner-1";
  // A dark header: its title and gear are drawn light.
  add_habit(s, {.uuid = habit_id(1), .title = "W", .colour = "#1A237E", .colour2 = "#22AA44", .colour3 = "#DDDDDD"});
  add_policy(s, {.uuid = "p1", .habit_uuid = habit_id(1), .time_zone = "UTC"});
  flex::FlexLayout stretch;
  stretch.cross_alignment = flex::CrossAlignment::Stretch;
  const auto root = vc::controller_insert_widget(c, std::nullopt, {0, 0, 2, 2}, {}, std::make_unique<flex::VantrelColumn>(stretch));
  auto views = wellbeing_page_view_build(c, root, handles, std::make_shared<WellbeingPageActions>());
  for (int i = 0; i < 3; ++i) {
    wellbeing_page_view_sync(c, views, handles, local_settings::Language::en);
    shot.frame();
  }
  ASSERT_TRUE(shot.save("wellbeing_card_settings", TAVIK_BINARY_DIR));

  std::vector<vc::WidgetId> ids;
  vc::controller_collect_subtree(c, root, ids);
  std::optional<vc::WidgetId> gear;
  for (auto id : ids) {
    const auto* b = vc::controller_widget_as<VantrelButton>(c, id);
    if (b && b->label == "\u2699") gear = id;
  }
  ASSERT_TRUE(gear) << "the card has its settings button";
  const auto* button = vc::controller_widget_as<VantrelButton>(c, *gear);
  // Compares addresses: the button must point at the catalogue's own entry, not at an equal copy.
  EXPECT_EQ(button->icon, settings_icon);
  EXPECT_TRUE(button->icon_only) << "the glyph is not drawn beside the icon";

  // Light pixels near the right end of the dark header, wherever the
  // card's column puts it: the gear.
  const auto header = [&](std::uint32_t x, std::uint32_t y) {
    // Each channel may be off by up to 11, so red passes from 15 to 37 around 0x1A = 26. The
    // differences can be negative, hence abs.
    const auto p = shot.rgb(x, y);
    return std::abs(p[0] - 0x1A) < 12 && std::abs(p[1] - 0x23) < 12 && std::abs(p[2] - 0x7E) < 12;
  };
  int light = 0;
  for (std::uint32_t y = 0; y < shot.h; ++y) {
    std::uint32_t right = shot.w;
    // Walks from the right edge to the first header pixel. The condition reads x before lowering
    // it, so the body sees w - 1 down to 0. If right stays at shot.w, the line holds no header and
    // is skipped below.
    for (std::uint32_t x = shot.w; x-- > 0;) {
      if (header(x, y)) {
        right = x;
        break;
      }
    }
    if (right == shot.w) continue;
    // Looks at the 50 px left of the header's right end: 250 to 299 for right = 300. Close to the
    // left edge the start is held at 0, as the unsigned difference would wrap.
    for (std::uint32_t x = right > 50 ? right - 50 : 0; x < right; ++x) {
      const auto p = shot.rgb(x, y);
      light += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
  }
  EXPECT_GT(light, 20) << "the gear is drawn (see wellbeing_card_settings.png)";
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
