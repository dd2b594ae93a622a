#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app_icons/app_icons.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_icon/testing/icon_ink.h"

namespace qim_app_shared::app_icons {
namespace {

namespace vi = qim::vantrel_icon;

// The program registers one list: the framework's icons, then its own. A name
// in both would leave the second unreachable.
TEST(AppIcons, TheRegisteredCatalogFindsEveryIconOfBothTablesByItsOwnRecord) {
  ASSERT_TRUE(register_app_icons().has_value());
  ASSERT_TRUE(register_app_icons().has_value());
  const auto all = app_icon_catalog();
  const auto framework = vi::builtin_icon_catalog();
  ASSERT_GT(all.size(), framework.size());
  EXPECT_TRUE(std::equal(framework.begin(), framework.end(), all.begin()));
  std::set<std::string> names;
  for (const vi::IconSource* icon : all) {
    SCOPED_TRACE(std::string(icon->name()));
    EXPECT_TRUE(names.insert(std::string(icon->name())).second) << "named twice";
    EXPECT_EQ(vi::icon_catalog_find(icon->name()), icon);
    EXPECT_EQ(app_icon(icon->name()), icon);
  }
  // The brand (window icon, sign-in logo, window chrome), the wellbeing page's
  // and the Google buttons' icons are the application's.
  for (const char* name : {"tavik", "wellbeing", "google", "googlecalendar", "menu", "settings"}) {
    EXPECT_TRUE(names.contains(name)) << name;
    EXPECT_EQ(std::find_if(framework.begin(), framework.end(), [&](auto* i) { return i->name() == name; }),
              framework.end())
        << name << " belongs to the application, not the framework";
  }
  EXPECT_EQ(app_icon("TAVIK"), nullptr) << "exact names only";
}

TEST(AppIcons, EveryOwnIconRendersInItsDeclaredColours) {
  const std::set<std::string> multicolour = {"devicecalendarpromo", "googlecalendar", "google"};
  const auto all = app_icon_catalog();
  for (auto it = all.begin() + std::ptrdiff_t(vi::builtin_icon_catalog().size()); it != all.end(); ++it) {
    const vi::IconSource* icon = *it;
    SCOPED_TRACE(std::string(icon->name()));
    EXPECT_EQ(icon->multicolour(), multicolour.contains(std::string(icon->name())));
    const auto ink = vi::testing::icon_ink(*icon, 24);
    ASSERT_TRUE(ink.has_value()) << ink.error().message;
    EXPECT_GT(ink->covered, 24);  // something is drawn
    EXPECT_EQ(ink->coloured, icon->multicolour());
  }
}

}  // namespace
}  // namespace qim_app_shared::app_icons
