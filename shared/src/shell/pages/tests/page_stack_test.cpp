/*
 * Runs the page history and the drawer animation on plain ShellSharedState values, with no widgets
 * and with instants passed in. PageStack::open pushes the page being left and go_back pops it;
 * both return whether the shown page changed. DrawerAnimation::set_open and close choose the
 * target and either jump there or leave it to step to move the progress.
 */
#include "shell/pages/page_stack.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "shell/drawer_animation/drawer_animation.h"

namespace qim_app_shared::shell::pages {

using ui_common::Instant;
using ui_common::PageKind;
using ui_common::ShellSharedState;

namespace {

using enum PageKind;

TEST(PageStack, OpeningAndGoingBackUnwindsTheHistory) {
  ShellSharedState s;
  s.current_page = CalendarMonth;
  EXPECT_FALSE(PageStack::open(s, CalendarMonth));
  EXPECT_TRUE(s.page_history.empty());
  // Each call pushes the page it leaves, so after Day, Month, Day the history reads Month, Day,
  // Month and Day itself is not in it.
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
  // Contacts is left and already on top of the history, so it is not pushed a second time.
  EXPECT_TRUE(PageStack::open(s, Settings));
  EXPECT_EQ(s.page_history, (std::vector{Contacts}));
  // Pushed by hand, since open() would not leave the shown page on top. go_back still removes the
  // entry, but reports false because Settings was showing already.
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
  // Create account has a fixed way back to Login for when there is no history to pop.
  s.current_page = CreateAccount;
  EXPECT_TRUE(PageStack::go_back(s));
  EXPECT_EQ(s.current_page, Login);
}

// Steps: a page opens it, nullopt goes back.
TEST(PageStack, HistoryTable) {
  struct Case {
    const char* name;
    PageKind start;
    std::vector<std::optional<PageKind>> steps;
    std::vector<PageKind> history;
    PageKind shown;
  };
  // "create account back" reaches Login through the fallback, "login create back" through the
  // history. In "habit" the step back pops Wellbeing and opening the detail again pushes it, so it
  // is there once.
  const std::vector<Case> cases{
      {"A B A", CalendarMonth, {CalendarDay, CalendarMonth}, {CalendarMonth, CalendarDay}, CalendarMonth},
      {"A B A back back", CalendarMonth, {CalendarDay, CalendarMonth, std::nullopt, std::nullopt}, {}, CalendarMonth},
      {"create account back", CreateAccount, {std::nullopt}, {}, Login},
      {"login create back", Login, {CreateAccount, std::nullopt}, {}, Login},
      {"same page", Settings, {Settings, Settings}, {}, Settings},
      {"back on empty", Notifications, {std::nullopt}, {}, Notifications},
      {"habit", Wellbeing, {WellbeingHabitDetail, std::nullopt, WellbeingHabitDetail}, {Wellbeing}, WellbeingHabitDetail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellSharedState s;
    s.current_page = c.start;
    for (const auto& step : c.steps) {
      if (step) {
        PageStack::open(s, *step);
      } else {
        PageStack::go_back(s);
      }
      // Checked after each step, not just at the end, so a repeated neighbour that a later step
      // removes is caught too.
      for (std::size_t i = 1; i < s.page_history.size(); ++i) EXPECT_NE(s.page_history[i - 1], s.page_history[i]);
    }
    EXPECT_EQ(s.page_history, c.history);
    EXPECT_EQ(s.current_page, c.shown);
  }
}

TEST(PageStack, TheHistoryKeepsTheLatestSixtyFourPages) {
  ShellSharedState s;
  s.current_page = CalendarAgenda;
  // Odd steps return to CalendarAgenda and even ones open a varying page. An even step that lands
  // on CalendarAgenda pushes nothing, but 100 steps still go well past the limit.
  for (int i = 0; i < 100; ++i) PageStack::open(s, i % 2 ? CalendarAgenda : PageKind(1 + i % 17));
  ASSERT_EQ(s.page_history.size(), kPageHistoryLimit);
  // Going back walks the newest pages first, and stops after the cap.
  std::vector<PageKind> expected(s.page_history.rbegin(), s.page_history.rend());
  std::vector<PageKind> walked;
  while (PageStack::go_back(s)) walked.push_back(s.current_page);
  EXPECT_EQ(walked, expected);
}

TEST(DrawerAnimation, JumpsWithoutAnimationAndEasesOutWithIt) {
  const Instant t0{};
  ShellSharedState s;
  // Without animation the end state is reached within the call, so no step is needed.
  DrawerAnimation::set_open(s, DrawerEdge::Left, DrawerContent::AppMenu, false, t0);
  EXPECT_EQ(s.drawer.progress, 1.0f);
  EXPECT_TRUE(s.drawer.present && !s.drawer.animation.running());
  DrawerAnimation::close(s.drawer, false, t0);
  EXPECT_EQ(s.drawer.progress, 0.0f);
  EXPECT_FALSE(s.drawer.present);

  DrawerAnimation::set_open(s, DrawerEdge::Right, DrawerContent::Calendars, true, t0);
  ASSERT_TRUE(s.drawer.animation.running());
  // The slide takes 240 ms, so this is its midpoint. The step that finishes it returns true as
  // well, since it still moved the drawer.
  EXPECT_TRUE(DrawerAnimation::step(s.drawer, t0 + std::chrono::milliseconds(120)));
  EXPECT_NEAR(s.drawer.progress, 1.0f - 0.125f, 1e-5f);  // halfway: 1 - (1 - 0.5)^3
  EXPECT_TRUE(DrawerAnimation::step(s.drawer, t0 + std::chrono::milliseconds(240)));
  EXPECT_EQ(s.drawer.progress, 1.0f);
  EXPECT_FALSE(s.drawer.animation.running());
  EXPECT_TRUE(s.drawer.present);

  // Reusing t0 works because the slide is timed from the instant given here, not from earlier
  // steps.
  DrawerAnimation::close(s.drawer, true, t0);
  EXPECT_TRUE(s.drawer.present);  // still visible while it slides shut
  // Far past the end, the progress stops at 0, and only now does the drawer stop being present.
  DrawerAnimation::step(s.drawer, t0 + std::chrono::seconds(1));
  EXPECT_EQ(s.drawer.progress, 0.0f);
  EXPECT_FALSE(s.drawer.present);
  // With nothing running, a step reports no change.
  EXPECT_FALSE(DrawerAnimation::step(s.drawer, t0 + std::chrono::seconds(2)));
}

TEST(DrawerAnimation, OpeningTheDrawerClosesTheSearchPanel) {
  ShellSharedState s;
  s.search_panel = {.progress = 1.0f, .present = true, .open_target = true};
  // The panel starts fully open, so both flags have to be cleared by this one call, with no step
  // to finish the job.
  DrawerAnimation::set_open(s, DrawerEdge::Top, DrawerContent::AppMenu, false, Instant{});
  EXPECT_FALSE(s.search_panel.present || s.search_panel.open_target);
  EXPECT_EQ(s.drawer_panel, DrawerEdge::Top);
}

}  // namespace
}  // namespace qim_app_shared::shell::pages
