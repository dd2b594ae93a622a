/*
 * Checks the theme menu in three parts: the marks on its entries, its size across the languages,
 * and the command that choosing an entry sends. The last part uses a real overlay and controller
 * and picks the entry by keyboard input.
 */
#include "pages/theme_menu/theme_menu.h"

#include <gtest/gtest.h>

#include "local_settings/local_settings.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/focus_trap.h"
#include "vantrel_overlay/runtime/overlay_frame.h"

namespace qim_app_shared::pages::theme_menu {
namespace {

namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
const auto kEnglish = local_settings::Language::en;

TEST(ThemeMenu, OnlyTheCurrentThemeIsMarked) {
  const auto entries = theme_menu_entries(local_settings::ThemeChoice::coastal_light, kEnglish);
  std::vector<std::string> shown;
  for (const auto& e : entries) shown.push_back(e.shown());
  EXPECT_EQ(shown, (std::vector<std::string>{"( ) Classic Light", "( ) Classic Dark", "(o) Coastal Light",
                                             "( ) Graphite Dark", "( ) Dizor Iror"}));
}

TEST(ThemeMenu, WidthStaysWithinItsBoundsInEveryLanguage) {
  EXPECT_EQ(theme_menu_size(kEnglish, 44.0f), (std::array<float, 2>{172.0f, 268.0f}));
  // With five entries, 268 is 5 × 44 + 48, while 53 is 5 × 1 + 48. A zero argument therefore does
  // not collapse the height to 48.
  EXPECT_EQ(theme_menu_size(kEnglish, 0.0f)[1], 53.0f);
  for (int index = 0; index < languages::kLanguageCount; ++index) {
    // Every index below kLanguageCount must name a language, as the optional is read without a
    // check.
    const languages::Language language = *languages::language_from_index(index);
    const float width = theme_menu_size(language, 44.0f)[0];
    EXPECT_GE(width, 172.0f);
    EXPECT_LE(width, 260.0f);
  }
}

TEST(ThemeMenu, ChoosingTheCurrentThemeStillSendsTheCommand) {
  auto shell = std::make_shared<ui_common::ShellStateCell>();
  // The current theme is the menu's first entry, the one that a single Next reaches below.
  shell->lock()->theme = local_settings::ThemeChoice::classic_light;
  auto controller = vc::controller_new({800, 600, 1});
  rt::OverlayHandle overlays = rt::overlay_runtime_new();
  page_dialog_build(overlays, shell, std::array<float, 2>{10.0f, 10.0f}, std::nullopt);
  // The menu has to be built into a frame before keys can be routed to its entries.
  rt::overlay_build_frame(overlays, *controller);
  ASSERT_TRUE(rt::overlay_route_input(overlays, *controller, rt::OverlayKey::Next));  // the first entry
  ASSERT_TRUE(rt::overlay_route_input(overlays, *controller, rt::OverlayKey::Activate));
  const auto commands = ui_common::host_command_take_all(*shell);
  // Exactly one command is expected even though the theme would not change.
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].kind, ui_common::HostCommandKind::SetTheme);
  EXPECT_EQ(commands[0].argument, ui_common::HostArgument(local_settings::ThemeChoice::classic_light));
}

}  // namespace
}  // namespace qim_app_shared::pages::theme_menu
