// The month page from the keyboard, on the headless host: Tab reaches the
// month grid between its bars, the arrows and PageUp/PageDown move its
// selected day, Enter opens that day's events, "n" opens "Add Event" on it,
// and the program's Control shortcuts act as the buttons they stand for.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "host/tests/calendar_host_fixture.h"
#include "shell/pages/app_bar/app_bar.h"
#include "shell/pages/app_bar/keyboard_shortcuts.h"
#include "testing/overlay_probe/overlay_probe.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/mod.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_day/vantrel_calendar_day.h"

namespace qim_app_shared::host {
namespace {

using ui_common::PageKind;
namespace cal = qim::vantrel_widgets::vantrel_calendar;
using qim::vantrel_widgets::KeyAction;
using namespace std::chrono;

class PageKeysHost : public testing::CalendarHostTest {
 protected:
  PageKeysHost() : CalendarHostTest(true) {}
  void SetUp() override {
    CalendarHostTest::SetUp();
    sign_in_owning_a_calendar();
    show(PageKind::CalendarMonth);
    // What a first sign-in opens over the page (the survey, a hint) is
    // answered the way Escape answers it.
    while (overlays.blocks_page_input()) {
      overlays.dismiss_top();
      settle();
    }
  }
  vc::WidgetId month_id() { return *host->page_views()->calendar_views[std::uint8_t(PageKind::CalendarMonth)]; }
  cal::VantrelCalendar& month() { return *dynamic_cast<cal::VantrelCalendar*>(vc::controller_widget(*controller, month_id())); }
  PageKind page() { return host->shell_state()->lock()->current_page; }
  bool add_event_open() {
    const auto texts = tavik::testing::overlay_texts(*controller, overlays.handle());
    return std::find(texts.begin(), texts.end(), "Add Event") != texts.end();
  }
  void key(KeyAction action) {
    ASSERT_TRUE(vc::controller_key_action(*controller, action)) << int(action);
    settle();
  }
};

TEST_F(PageKeysHost, TabReachesTheMonthGridBetweenItsBars) {
  bool reached = false;
  for (int i = 0; i < 40 && !reached; ++i) {
    vc::controller_focus_next(*controller, false);
    reached = controller->focused == month_id();
  }
  ASSERT_TRUE(reached) << "Tab never reached the month grid";
  EXPECT_TRUE(month().key_focused());
  settle();
  vc::controller_focus_next(*controller, false);
  EXPECT_FALSE(month().key_focused()) << "the grid kept its ring after Tab moved on";
}

TEST_F(PageKeysHost, TheArrowsAndPageKeysMoveTheSelectedDayAndEnterOpensItsEvents) {
  ASSERT_TRUE(vc::controller_focus_widget(*controller, month_id()) || controller->focused == month_id());
  const cal::Day start = cal::Day{year{2031} / March / 31};
  month().state.selected_date = start;
  month().state.focused_date = start;
  struct Step {
    KeyAction key;
    cal::Day want;
  } steps[] = {
      {KeyAction::Right, cal::Day{year{2031} / April / 1}}, {KeyAction::Left, start},
      {KeyAction::Down, cal::Day{year{2031} / April / 7}},  {KeyAction::Up, start},
      // The last of March to April, which is a day shorter, and back.
      {KeyAction::PageDown, cal::Day{year{2031} / April / 30}}, {KeyAction::PageUp, cal::Day{year{2031} / March / 30}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(int(s.key));
    key(s.key);
    EXPECT_EQ(month().state.selected_date, s.want);
  }
  // Enter shows the day's events on the day page, as its count's tap does.
  key(KeyAction::Enter);
  EXPECT_EQ(page(), PageKind::CalendarDay);
  EXPECT_EQ(host->calendar_pages().day_date, shell::pages::CalendarDate(year{2031} / March / 30));
}

TEST_F(PageKeysHost, NOnTheFocusedMonthAddsAnEventOnItsSelectedDay) {
  vc::controller_focus_widget(*controller, month_id());
  const cal::Day day = cal::Day{year{2031} / March / 12};
  month().state.selected_date = day;
  month().state.focused_date = day;
  ASSERT_FALSE(add_event_open());
  EXPECT_TRUE(vc::controller_text_commit(*controller, "n"));
  settle();
  EXPECT_TRUE(add_event_open()) << "n opened no \"Add Event\"";
  // The editor took the focus as it opened: a letter typed now goes to it
  // and does nothing to the month beneath.
  EXPECT_NE(controller->focused, std::optional<WidgetId>(month_id()));
  vc::controller_text_commit(*controller, "x");
  settle();
  EXPECT_EQ(month().state.selected_date, day);
}

// Ctrl+Enter in "Add Event" saves as its Save does; the focus goes back to
// the grid that opened it, where Enter then opens the day.
TEST_F(PageKeysHost, CtrlEnterSavesTheEditorAndTheFocusReturnsToTheGrid) {
  vc::controller_focus_widget(*controller, month_id());
  ASSERT_TRUE(vc::controller_text_commit(*controller, "n"));
  settle();
  ASSERT_TRUE(add_event_open());
  EXPECT_TRUE(overlays.route_input(*controller, rt::OverlayNavigation::ActivateDefault));
  settle();
  EXPECT_FALSE(add_event_open()) << "Ctrl+Enter did not save";
  EXPECT_FALSE(calendar.requests("HAPI_CreateEvent").empty());
  key(KeyAction::Enter);
  EXPECT_EQ(page(), PageKind::CalendarDay);
}

TEST_F(PageKeysHost, ControlShortcutsActAsTheButtonsTheyStandFor) {
  // Ctrl+1 to Ctrl+4 choose the views in the order the view chooser lists them.
  for (int i = 3; i >= 0; --i) {
    SCOPED_TRACE(i);
    const auto want = shell::app_bar::view_picker_page(i);
    ASSERT_TRUE(want);
    EXPECT_TRUE(host->shortcut_pressed(*controller, std::string(1, char('1' + i)), false));
    settle();
    EXPECT_EQ(page(), *want);
  }
  ASSERT_TRUE(host->shortcut_pressed(*controller, "n", false));
  settle();
  EXPECT_TRUE(add_event_open()) << "Ctrl+N opened no \"Add Event\"";
  // Keys that are no shortcut, and Shift with one, are left alone.
  EXPECT_FALSE(host->shortcut_pressed(*controller, "q", false));
  EXPECT_FALSE(host->shortcut_pressed(*controller, "n", true));
}

// The list the app menu shows and the keys read one table: each shortcut in
// it does what it is listed as doing, and no other Control key does anything.
TEST_F(PageKeysHost, EveryListedShortcutDoesWhatItIsListedAs) {
  using shell::app_bar::ShortcutEffect;
  std::string listed;
  for (const auto& s : shell::app_bar::keyboard_shortcuts()) {
    SCOPED_TRACE(std::string(1, s.key));
    listed += s.key;
    const std::string key(1, s.key);
    switch (s.effect) {
      case ShortcutEffect::AddEvent:
        ASSERT_TRUE(host->shortcut_pressed(*controller, key, false));
        settle();
        EXPECT_TRUE(add_event_open());
        break;
      case ShortcutEffect::GoToToday: {
        show(PageKind::CalendarDay);
        auto* day = dynamic_cast<qim::vantrel_widgets::vantrel_calendar_day::VantrelCalendarDay*>(
            vc::controller_widget(*controller, *host->page_views()->calendar_views[std::uint8_t(PageKind::CalendarDay)]));
        ASSERT_NE(day, nullptr);
        day->show_date(shell::pages::CalendarDate{year{2020} / January / 1});
        ASSERT_TRUE(host->shortcut_pressed(*controller, key, false));
        settle();
        settle();
        EXPECT_EQ(day->state.date(), host->calendar_pages().today());
        break;
      }
      case ShortcutEffect::OpenSearch:
        ASSERT_TRUE(host->shortcut_pressed(*controller, key, false));
        settle();
        EXPECT_TRUE(host->shell_state()->lock()->search_field_open);
        break;
      case ShortcutEffect::ShowView: {
        const auto want = shell::app_bar::view_picker_page(s.view);
        ASSERT_TRUE(want);
        show(*want == PageKind::CalendarMonth ? PageKind::CalendarDay : PageKind::CalendarMonth);
        ASSERT_TRUE(host->shortcut_pressed(*controller, key, false));
        settle();
        EXPECT_EQ(page(), *want);
        break;
      }
    }
    // Back to the month page with nothing over it for the next one.
    while (overlays.blocks_page_input()) {
      overlays.dismiss_top();
      settle();
    }
    while (host->escape_pressed()) settle();
    show(PageKind::CalendarMonth);
  }
  for (char k = ' '; k <= '~'; ++k) {
    if (listed.find(k) != std::string::npos) continue;
    SCOPED_TRACE(std::string(1, k));
    EXPECT_FALSE(host->shortcut_pressed(*controller, std::string(1, k), false));
  }
}

// Escape closes the innermost of what is open: the app menu slid over an
// open search first, the search after it.
TEST_F(PageKeysHost, EscapeClosesTheMenuOverTheSearchBeforeTheSearch) {
  ASSERT_TRUE(host->shortcut_pressed(*controller, "f", false));
  settle();
  ui_common::host_command_push(*host->shell_state(), {ui_common::HostCommandKind::OpenDrawer,
                                                      ui_common::DrawerEdge::Left, {}});
  settle();
  const auto drawer_open = [&] { return host->shell_state()->lock()->drawer.open_target; };
  const auto search_open = [&] { return host->shell_state()->lock()->search_field_open; };
  ASSERT_TRUE(drawer_open());
  ASSERT_TRUE(search_open()) << "Ctrl+F opened no search field";
  ASSERT_TRUE(host->escape_pressed());
  settle();
  EXPECT_FALSE(drawer_open()) << "Escape left the menu open over the search";
  EXPECT_TRUE(search_open()) << "Escape ended the search beneath the menu";
  ASSERT_TRUE(host->escape_pressed());
  settle();
  EXPECT_FALSE(search_open());
  EXPECT_FALSE(host->escape_pressed()) << "with nothing open, Escape is left to the page";
}

// Away from the calendar pages the shortcuts do nothing: their buttons are not there.
TEST_F(PageKeysHost, ShortcutsLeaveThePagesWithoutTheirButtonsAlone) {
  show(PageKind::Contacts);
  for (const char* key : {"n", "t", "f", "1"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(host->shortcut_pressed(*controller, key, false));
    settle();
    EXPECT_EQ(page(), PageKind::Contacts);
    EXPECT_FALSE(add_event_open());
  }
}

}  // namespace
}  // namespace qim_app_shared::host
