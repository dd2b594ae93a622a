#include "vantrel_widgets/vantrelTextSelectionMenu/selection_menu.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qim::vantrel_widgets::vantrel_text_selection_menu {
namespace {

const LayoutContext kCtx{800.0f, 600.0f, 1.0f};
const Rect kLocal{0.0f, 0.0f, 1.0f, 0.16f};  // 400 × 48 px

struct Menu {
  std::vector<std::optional<TextCommand>> chosen;
  VantrelTextSelectionMenu menu;
  Menu()
      : menu({{"Copy", true, TextCommand::Copy}, {"Paste", false, TextCommand::Paste}, {"More", true, std::nullopt}},
             {100.0f, 100.0f, 200.0f}, [this](std::optional<TextCommand> command) { chosen.push_back(command); }) {}
};

TEST(SelectionMenu, SlotsFollowTheItemWidths) {
  Menu m;
  EXPECT_EQ(m.menu.slot(0, kLocal), (std::pair{-0.5f, -0.25f}));
  EXPECT_EQ(m.menu.slot(2, kLocal).second, 0.5f);
  EXPECT_EQ(m.menu.hit(-0.4f, 0.0f, kLocal), 0u);
  EXPECT_FALSE(m.menu.hit(-0.1f, 0.0f, kLocal));  // the disabled item
  EXPECT_FALSE(m.menu.hit(0.2f, 0.1f, kLocal));   // outside the bar
  VantrelTextSelectionMenu mismatched({{"Copy", true, TextCommand::Copy}, {"Cut", true, TextCommand::Cut}}, {10.0f}, {});
  EXPECT_TRUE(mismatched.item_widths.empty());
  EXPECT_EQ(mismatched.slot(0, kLocal), (std::pair{-0.5f, 0.0f}));
}

TEST(SelectionMenu, ClickActivatesOnceAndSwallowsTheTap) {
  Menu m;
  ASSERT_TRUE(m.menu.pointer_down(-0.4f, 0.0f, kLocal, kCtx));
  EXPECT_TRUE(m.menu.pointer_up(-0.4f, 0.0f, kLocal, kCtx));
  EXPECT_TRUE(m.menu.tap(-0.4f, 0.0f, kLocal, kCtx));
  EXPECT_EQ(m.chosen, std::vector<std::optional<TextCommand>>{TextCommand::Copy});
  EXPECT_TRUE(m.menu.tap(0.3f, 0.0f, kLocal, kCtx));  // a plain tap acts
  EXPECT_EQ(m.chosen, (std::vector<std::optional<TextCommand>>{TextCommand::Copy, std::nullopt}));
}

TEST(SelectionMenu, ReleaseOverAnotherItemActivatesNothing) {
  Menu m;
  ASSERT_TRUE(m.menu.pointer_down(-0.4f, 0.0f, kLocal, kCtx));
  EXPECT_TRUE(m.menu.pointer_moved(0.3f, 0.0f, kLocal, kCtx));
  EXPECT_EQ(m.menu.pressed_item, 2u);
  ASSERT_TRUE(m.menu.pointer_down(-0.4f, 0.0f, kLocal, kCtx));
  EXPECT_FALSE(m.menu.pointer_up(0.3f, 0.0f, kLocal, kCtx));
  EXPECT_TRUE(m.chosen.empty());
  EXPECT_FALSE(m.menu.pressed_item);
}

TEST(SelectionMenu, DisabledLabelIsFaded) {
  Menu m;
  DisplayList out;
  m.menu.render(out, kLocal, kCtx);
  ASSERT_EQ(out.texts.size(), 3u);
  EXPECT_EQ(out.texts[1].colour >> 24, static_cast<std::uint32_t>(std::round(255 * 0.45f)));
  EXPECT_EQ(out.texts[0].colour >> 24, 255u);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text_selection_menu
