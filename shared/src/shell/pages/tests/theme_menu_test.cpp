/*
 * Checks the theme menu's size limits in each language, and that opening it queues a single
 * overlay command.
 */
#include "shell/pages/theme_menu.h"

#include <gtest/gtest.h>

#include "local_settings/local_settings.h"

namespace qim_app_shared::shell::pages {
namespace {

TEST(ThemeMenu, IsWideEnoughForTheLongestNameWithinItsLimits) {
  // "Classic Light", the longest English name, is 13 characters: 13 x 8.5 + 52 = 162.5, so the floor holds.
  EXPECT_EQ(theme_menu_size(std::uint8_t(local_settings::Language::en))[0], 172.0f);
  for (int language = 0; language < local_settings::kLanguageCount; ++language) {
    const auto size = theme_menu_size(std::uint8_t(language));
    EXPECT_GE(size[0], 172.0f) << language;
    EXPECT_LE(size[0], 260.0f) << language;
    // 48 is the height without any rows, so a larger value shows that the rows add to it.
    EXPECT_GT(size[1], 48.0f) << language;
  }
}

TEST(ThemeMenu, OpensOneMenu) {
  auto overlay = qim::vantrel_overlay::runtime::overlay_runtime_new();
  auto shell = std::make_shared<ShellStateCell>();
  // Without an anchor this takes the centred placement; 4 marks the first row as current.
  const auto id = open_theme_menu(overlay, shell, 0, std::nullopt, 4);
  ASSERT_EQ(overlay.runtime->commands.size(), 1u);
  EXPECT_EQ(overlay.runtime->commands.front().id, id);
}

}  // namespace
}  // namespace qim_app_shared::shell::pages
