/*
 * Drives a PageRouting object through sequences of page changes and checks two outcomes: the
 * screen_opened events in the analytics ledger and the page kept in local settings. The tests hand
 * in the times, so pauses pass without waiting. The fixture's tests use the storage its base class
 * sets up; the last test detaches the runtime services so that saving fails, then follows retry_at
 * from one attempt to the next.
 */
#include "host/page_routing.h"

#include <gtest/gtest.h>

#include <vector>

#include "analytics/ledger_store.h"
#include "base/log.h"
#include "core/kdSockets/runtime_services.h"
#include "local_settings/settings_store.h"
#include "testing/client_fixtures/client_fixture.h"

namespace qim_app_shared::host {
namespace {

namespace ks = core::kd_sockets;
using local_settings::LastViewedPage;
using enum ui_common::PageKind;

std::vector<std::string> screens_recorded() {
  std::vector<std::string> screens;
  if (auto ledger = analytics::load_analytics_ledger()) {
    for (const auto& e : ledger->pending) {
      if (e.name == "screen_opened") screens.push_back(e.screen);
    }
  }
  return screens;
}

class PageRoutingTest : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    // Settings cached by an earlier test in the same process would otherwise answer instead of
    // this test's own storage.
    local_settings::forget_cached_local_settings();
  }
  PageRouting routing;
  PageRouting::Clock::time_point t0{};
};

TEST_F(PageRoutingTest, ReportsEachChangeOfPageOnceAndRemembersOnlyCalendarAndWellbeingPages) {
  // Eight calls give six events: the repeated CalendarMonth adds nothing, and Posts is not
  // recorded here yet still separates the two calendar_week entries.
  for (auto page : {CalendarMonth, CalendarMonth, Contacts, CalendarWeek, Posts, CalendarWeek, WellbeingHabitDetail,
                    Wellbeing}) {
    routing.route(page, true, t0);
  }
  EXPECT_EQ(screens_recorded(), (std::vector<std::string>{"calendar", "contacts", "calendar_week", "calendar_week",
                                                          "wellbeing_habit_detail", "wellbeing"}));
  EXPECT_EQ(routing.remembered(), LastViewedPage::wellbeing);
  EXPECT_EQ(local_settings::load_local_settings().last_viewed_page, LastViewedPage::wellbeing);
}

TEST_F(PageRoutingTest, SignedOutPagesAreReportedButNothingIsRemembered) {
  routing.route(CalendarDay, false, t0);
  routing.route(Login, false, t0);
  EXPECT_EQ(screens_recorded(), (std::vector<std::string>{"calendar_day", "login"}));
  EXPECT_EQ(routing.remembered(), LastViewedPage::calendar_month);
  EXPECT_EQ(local_settings::load_local_settings().last_viewed_page, LastViewedPage::calendar_month);
}

TEST(PageRoutingWithoutStorage, LogsAFailedRememberOnceAndRetriesOnlyAfterAPause) {
  ks::attach_runtime_services(nullptr);
  std::vector<std::string> warnings;
  qim::log::set_sink([&](const qim::log::Record& r) {
    if (r.level == qim::log::Level::Warn) warnings.emplace_back(r.message);
  });
  PageRouting routing;
  const PageRouting::Clock::time_point t0{};
  for (int frame = 0; frame < 100; ++frame) routing.route(CalendarYear, true, t0 + std::chrono::milliseconds(frame));
  ASSERT_TRUE(routing.retry_at());
  EXPECT_GT(*routing.retry_at(), t0 + std::chrono::milliseconds(99));
  routing.route(CalendarYear, true, *routing.retry_at());
  const auto second_pause = *routing.retry_at();
  // With an unchanging pause the second retry would fall at exactly twice kFirstPause after t0, so
  // the strict comparison shows that the pause grows.
  EXPECT_GT(second_pause - t0, FailureBackoff::kFirstPause * 2);
  // The sink writes into a local vector by reference, so it is removed before that vector goes
  // away.
  qim::log::set_sink({});
  EXPECT_EQ(warnings, (std::vector<std::string>{"Could not remember last viewed page: Local settings storage is unavailable"}));
  EXPECT_EQ(routing.remembered(), LastViewedPage::calendar_month);
  // Nothing waits once a page that is not remembered is shown.
  routing.route(Contacts, true, second_pause);
  EXPECT_FALSE(routing.retry_at());
}

}  // namespace
}  // namespace qim_app_shared::host
