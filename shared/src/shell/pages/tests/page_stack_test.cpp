#include "shell/pages/page_stack.h"

#include <gtest/gtest.h>

#include "shell/pages/drawer_animation.h"

namespace qim_app_shared::shell::pages {
namespace {

using enum PageKind;

TEST(PageStack, OpeningAndGoingBackUnwindsTheHistory) {
  ShellSharedState s;
  s.current_page = CalendarMonth;
  EXPECT_FALSE(PageStack::open(s, CalendarMonth));
  EXPECT_TRUE(s.page_history.empty());
  for (PageKind p : {CalendarDay, CalendarMonth, CalendarDay}) EXPECT_TRUE(PageStack::open(s, p));
  EXPECT_EQ(s.page_history, (std::vector{CalendarMonth, CalendarDay, CalendarMonth}));
  for (PageKind p : {CalendarMonth, CalendarDay, CalendarMonth}) {
    EXPECT_TRUE(PageStack::go_back(s));
    EXPECT_EQ(s.current_page, p);
  }
  EXPECT_FALSE(PageStack::go_back(s));
  EXPECT_EQ(s.current_page, CalendarMonth);
}

TEST(PageStack, TheCurrentPageIsNotPushedTwiceAndGoingBackToTheSamePageIsNoChange) {
  ShellSharedState s;
  s.current_page = Contacts;
  s.page_history = {Contacts};
  EXPECT_TRUE(PageStack::open(s, Settings));
  EXPECT_EQ(s.page_history, (std::vector{Contacts}));
  s.page_history.push_back(Settings);
  EXPECT_FALSE(PageStack::go_back(s));
  EXPECT_EQ(s.page_history, (std::vector{Contacts}));
}

TEST(PageStack, WithAnEmptyHistoryOnlyCreateAccountGoesBack) {
  ShellSharedState s;
  for (PageKind p : {Login, Verify, CalendarWeek}) {
    s.current_page = p;
    EXPECT_FALSE(PageStack::go_back(s));
    EXPECT_EQ(s.current_page, p);
  }
  s.current_page = CreateAccount;
  EXPECT_TRUE(PageStack::go_back(s));
  EXPECT_EQ(s.current_page, Login);
}

TEST(DrawerAnimation, JumpsWithoutAnimationAndEasesOutWithIt) {
  const Instant t0{};
  ShellSharedState s;
  DrawerAnimation::set_open(s, 0, 0, false, t0);
  EXPECT_EQ(s.drawer.progress, 1.0f);
  EXPECT_TRUE(s.drawer.present && !s.drawer.animation.running());
  DrawerAnimation::close(s.drawer, false, t0);
  EXPECT_EQ(s.drawer.progress, 0.0f);
  EXPECT_FALSE(s.drawer.present);

  DrawerAnimation::set_open(s, 1, 1, true, t0);
  ASSERT_TRUE(s.drawer.animation.running());
  EXPECT_TRUE(DrawerAnimation::step(s.drawer, t0 + std::chrono::milliseconds(120)));
  EXPECT_NEAR(s.drawer.progress, 1.0f - 0.125f, 1e-5f);  // halfway: 1 - (1 - 0.5)^3
  EXPECT_TRUE(DrawerAnimation::step(s.drawer, t0 + std::chrono::milliseconds(240)));
  EXPECT_EQ(s.drawer.progress, 1.0f);
  EXPECT_FALSE(s.drawer.animation.running());
  EXPECT_TRUE(s.drawer.present);

  DrawerAnimation::close(s.drawer, true, t0);
  EXPECT_TRUE(s.drawer.present);  // still visible while it slides shut
  DrawerAnimation::step(s.drawer, t0 + std::chrono::seconds(1));
  EXPECT_EQ(s.drawer.progress, 0.0f);
  EXPECT_FALSE(s.drawer.present);
  EXPECT_FALSE(DrawerAnimation::step(s.drawer, t0 + std::chrono::seconds(2)));
}

TEST(DrawerAnimation, OpeningTheDrawerClosesTheSearchPanel) {
  ShellSharedState s;
  s.search_panel = {.progress = 1.0f, .present = true, .open_target = true};
  DrawerAnimation::set_open(s, 2, 0, false, Instant{});
  EXPECT_FALSE(s.search_panel.present || s.search_panel.open_target);
  EXPECT_EQ(s.drawer_panel, 2);
}

}  // namespace
}  // namespace qim_app_shared::shell::pages
