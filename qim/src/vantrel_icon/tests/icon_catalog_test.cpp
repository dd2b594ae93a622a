#include <chrono>
#include <cstdlib>
#include <thread>
#include <string>

#include <gtest/gtest.h>

#include "vantrel_icon/icon_catalog.h"
#include "vantrel_icon/icon_prewarm.h"
#include "vantrel_icon/testing/icon_ink.h"

namespace qim::vantrel_icon {
namespace {

// A registration lasts the process: a process of its own shows the catalog
// before any.
TEST(IconCatalogDeathTest, FindsNothingBeforeRegistration) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(icon_catalog_find("search") == nullptr ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(IconCatalog, RegistersOnceAndFindsByFoldedName) {
  auto icons = builtin_icon_catalog();
  ASSERT_EQ(icons.size(), 15u);
  EXPECT_EQ(icons.front()->name(), "smalltick");
  EXPECT_EQ(icons.back()->name(), "calendar-range-down");
  ASSERT_TRUE(icon_catalog_register(icons).has_value());
  EXPECT_TRUE(icon_catalog_register(icons).has_value());
  auto shorter = icon_catalog_register(icons.first(icons.size() - 1));
  ASSERT_FALSE(shorter.has_value());
  EXPECT_EQ(shorter.error().message, "a different icon catalog has already been registered");

  for (const char* name : {"search", "SEARCH", "Search"}) {
    const IconSource* icon = icon_catalog_find(name);
    ASSERT_NE(icon, nullptr) << name;
    EXPECT_EQ(icon->name(), "search");
  }
  // The framework's widgets look these up (the checkbox tick, the helper's
  // question mark, the drawer's close cross, the dropdown's and pickers'
  // chevrons, the search fields, the colour picker, the date and time fields,
  // the month's range ends); without one the widget draws no icon.
  for (const char* name : {"vantrelcheckbox-smalltick", "VantrelHelper-Help", "qim-drawer-dismiss", "smalltick",
                           "deltadown", "deltaright", "arrowdown", "arrowright", "search", "palette", "edit",
                           "caltoday", "caltime", "calendar-range-up", "calendar-range-down"})
    EXPECT_NE(icon_catalog_find(name), nullptr) << name;
  EXPECT_EQ(icon_catalog_find("search "), nullptr);
  EXPECT_EQ(icon_catalog_find("home"), nullptr);
}

// The framework's own icons are all monochrome: widgets tint them.
TEST(IconCatalog, EveryIconRendersAt24And36Pixels) {
  for (const IconSource* icon : builtin_icon_catalog()) {
    SCOPED_TRACE(std::string(icon->name()));
    EXPECT_FALSE(icon->multicolour());
    for (std::uint32_t px : {24u, 36u}) {
      const auto ink = testing::icon_ink(*icon, px);
      ASSERT_TRUE(ink.has_value()) << ink.error().message;
      ASSERT_EQ(ink->width, px);
      EXPECT_GT(ink->covered, int(px));  // something is drawn
      EXPECT_FALSE(ink->coloured);
    }
  }
}

TEST(IconPrewarm, QueuedIconsArePreparedAtTheScaledSize) {
  IconSource icon("prewarm-test", std::string_view(R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"><rect width="24" height="24"/></svg>)"), false);
  icon_prewarm_enqueue(icon);
  ASSERT_TRUE(icon_prewarm_drain(1.5f, 0).has_value());
  EXPECT_EQ(icon.cached_sizes(), 1u);
  auto again = icon_prepare_image(icon, icon_size(36, 36));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(icon.cached_sizes(), 1u);  // 36 x 36 was the size prepared ahead

  // What is cleared before a drain is never prepared.
  IconSource dropped("prewarm-dropped", std::string_view(R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"><rect width="24" height="24"/></svg>)"), false);
  icon_prewarm_enqueue(dropped);
  icon_prewarm_clear();
  ASSERT_TRUE(icon_prewarm_drain(1.0f, 0).has_value());
  EXPECT_EQ(dropped.cached_sizes(), 0u);

  struct Case {
    float logical, scale;
    std::uint32_t want;
  } cases[] = {{24, 1.5f, 36}, {24, 0.05f, 2}, {24, 1.0f, 24}, {0, 2.0f, 1}, {-5, 1.0f, 1}};
  for (const auto& c : cases) EXPECT_EQ(icon_prewarm_pixels(c.logical, c.scale), c.want);
}

}  // namespace
}  // namespace qim::vantrel_icon
