// Host commands the headless host checks best: the calendar-list reload,
// the day mark of the month page and the back step of the devices page.

#include <gtest/gtest.h>

#include "host/host_features.h"
#include "core/kdCore/signed_in_session.h"
#include "host/tests/calendar_host_fixture.h"
#include "pages/calendar_month/calendar_context.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/mod.h"

namespace qim_app_shared::host {
namespace {

using ui_common::HostCommandKind;
using ui_common::PageKind;
namespace cal = qim::vantrel_widgets::vantrel_calendar;

class CalendarCommandsHost : public testing::CalendarHostTest {
 protected:
  CalendarCommandsHost() : CalendarHostTest(true) {}
  void SetUp() override {
    CalendarHostTest::SetUp();
    tavik::testing::FakeTexts own(23);
    own[0] = "c1", own[15] = "owner";
    calendar.add_calendar("user-1", own);
    calendar.sign_in("user-1", "token-1");
    sign_in();
  }
  void push(HostCommandKind kind) {
    ui_common::host_command_push(*host->shell_state(), {kind, {}, {}});
    settle();
  }
  cal::VantrelCalendar& month_view() {
    const auto id = host->page_views()->calendar_views[std::uint8_t(PageKind::CalendarMonth)];
    return *dynamic_cast<cal::VantrelCalendar*>(vc::controller_widget(*controller, *id));
  }
};

TEST_F(CalendarCommandsHost, ReloadingTheCalendarListFetchesItAgainAtOnce) {
  show(PageKind::CalendarMonth);
  ASSERT_EQ(calendar.requests("HAPI_ListCalendars").size(), 1u);
  ASSERT_TRUE(host->features().calendar.page_state().month().calendar_lists->get().lists);
  // Well within the loader's 30 s pause between loads of one account.
  push(HostCommandKind::ReloadCalendarList);
  EXPECT_EQ(calendar.requests("HAPI_ListCalendars").size(), 2u);
  EXPECT_TRUE(host->features().calendar.page_state().month().calendar_lists->get().lists);
}

TEST_F(CalendarCommandsHost, TheDayMarkStarsTheMonthsSelectedDayAndElsewhereOpensTheDemo) {
  show(PageKind::CalendarMonth);
  const cal::Day day = cal::Day{shell::pages::CalendarDate{std::chrono::year{2031}, std::chrono::March, std::chrono::day{9}}};
  // As a tap leaves the month: without stored settings its zoom is locked,
  // so the tapped day is the focused one too.
  month_view().state.selected_date = day;
  month_view().state.focused_date = day;
  // Counted against what is open already: the page may show a hint of its own.
  const auto open = [&] { return overlays.handle().runtime->entries.size(); };
  const auto before_mark = open();
  push(HostCommandKind::MarkDayOrDemo);
  EXPECT_EQ(month_view().state.celebration.date, day);
  EXPECT_EQ(open(), before_mark) << "the mark opens no dialog on the month page";

  show(PageKind::CalendarWeek);
  const auto before_demo = open();
  push(HostCommandKind::MarkDayOrDemo);
  EXPECT_EQ(open(), before_demo + 1) << "elsewhere the same command opens the demo";
}

// Only the shell record is checked: a frame on the settings pages starts
// their account load, which this made-up session cannot serve.
TEST_F(CalendarCommandsHost, BackFromTheDevicesPageShowsSettingsAndPushesTheDevicesPage) {
  const auto on_devices = [&] {
    auto shell = host->shell_state()->lock();
    shell->current_page = PageKind::LinkedDevices;
    shell->page_history = {PageKind::CalendarMonth, PageKind::Settings};
  };
  const auto expect_settings = [&] {
    auto shell = host->shell_state()->lock();
    EXPECT_EQ(shell->current_page, PageKind::Settings);
    EXPECT_EQ(shell->page_history,
              (std::vector<PageKind>{PageKind::CalendarMonth, PageKind::Settings, PageKind::LinkedDevices}));
  };
  on_devices();
  ASSERT_TRUE(host->navigate_back());
  expect_settings();

  on_devices();
  ui_common::host_command_push(*host->shell_state(), {HostCommandKind::BackToSettings, {}, {}});
  host->frame(*controller, window(), {.viewport_width = 1000, .viewport_height = 800});
  expect_settings();
  // The service refuses that load and the session ends, asking for a new
  // sign-in; sign back in so the next frame stays on the settings page for
  // the reason under test.
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(20)));
  core::kd_core::client_state_lock().session().checkpoint.reset();
  sign_in();
  // On the settings page already, the command changes nothing.
  ui_common::host_command_push(*host->shell_state(), {HostCommandKind::BackToSettings, {}, {}});
  host->frame(*controller, window(), {.viewport_width = 1000, .viewport_height = 800});
  expect_settings();
}

}  // namespace
}  // namespace qim_app_shared::host
