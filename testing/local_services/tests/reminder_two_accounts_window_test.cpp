// A personal reminder is its setter's alone. Robin, in one window of
// `./scripts/run --local`, adds an event to his team calendar, which Dana
// sees in hers, with a reminder a minute before. When it comes due his
// window shows the "Event Reminder" dialog and chimes; Dana's, signed in to
// the other account on the same services and showing the same event, shows
// no dialog and plays nothing, though it is told of everything else the
// calendar does.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "testing/local_services/tests/reminder_window_steps.h"
#include "testing/local_services/tests/two_window_run.h"

namespace tavik::testing {
namespace {


class ReminderTwoAccountsWindowRun : public ReminderWindowSteps<TwoWindowRun> {
 protected:
  void SetUp() override {
    ReminderWindowSteps::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    hear_chimes(app, home());
    hear_chimes(second, dir / "home-second");
    hold_clock_back();
  }

  /// Pixels of the month grid near `colour`.
  int grid_pixels(const Rgb& colour) const {
    int count = 0;
    for (const Rgb& p : display->area(left, top + kMonthGridTop, width, 6 * kMonthRowHeight)) count += p.near(colour, 20);
    return count;
  }
  /// Whether the journal holds a reminder delivery of the event titled
  /// `title` that its recipient acknowledged: the program took it.
  bool delivered(const std::string& title) const {
    const auto kept = nlohmann::json::parse(services_value("reminder_deliveries"), nullptr, false);
    if (!kept.is_array()) return false;
    for (const auto& d : kept) {
      if (d.value("acknowledged", false) && d["event"]["payload"].value("eventTitle", "") == title) return true;
    }
    return false;
  }
};

TEST_F(ReminderTwoAccountsWindowRun, OnlyTheAccountThatSetAPersonalReminderMeetsItThoughBothSeeTheEvent) {
  start_both();
  if (HasFatalFailure()) return;
  use(dana);
  ASSERT_TRUE(wait_until([&] { return grid_pixels(kTeamColour) > 0; }, 60s)) << "Dana's month shows no team events";
  dana.run->wait_idle();
  const int danas_team_before = grid_pixels(kTeamColour);

  // Robin adds the event to his team, with a reminder a minute before.
  use(robin);
  ASSERT_TRUE(wait_until([&] { return grid_pixels(kTeamColour) > 0; }, 60s)) << "Robin's month shows no team events";
  robin.run->wait_idle();
  const std::int64_t start_ms = add_event_with_reminder("Team review");
  ASSERT_GT(start_ms, 0) << "the event and its reminder were not saved";

  // Dana's month shows it too: she would be told if the reminder were hers.
  use(dana);
  ASSERT_TRUE(wait_until([&] { return grid_pixels(kTeamColour) > danas_team_before + 100; }, 60s))
      << "Dana's month does not show Robin's new team event";
  dana.run->wait_idle();

  // It comes due.
  ASSERT_TRUE(reach_on_services_clock(start_ms - 60'000, 1'000)) << "the services took no clock";
  use(robin);
  ASSERT_TRUE(wait_until([&] { return shows("Event Reminder"); }, 60s)) << "Robin's window shows no reminder";
  EXPECT_TRUE(shows_within("Team review")) << "not the event's reminder";
  EXPECT_TRUE(wait_until([&] { return chimes() == "chimes 1"; }, 30s)) << chimes();
  robin.run->wait_idle();
  screenshot("reminder-two-accounts-robin");

  // Dana's window, which took every other change of the calendar, took no
  // reminder: once Robin's program acknowledged its own, hers still shows none.
  ASSERT_TRUE(wait_until([&] { return delivered("Team review"); }, 60s)) << "the reminder never reached Robin's program";
  use(dana);
  dana.run->wait_idle();
  screenshot("reminder-two-accounts-dana");
  EXPECT_FALSE(shows("Event Reminder")) << "Dana met Robin's personal reminder";
  EXPECT_FALSE(shows_within("Team review\\nEvent starts")) << "Dana met Robin's personal reminder";
  EXPECT_EQ(chimes(), "chimes 0") << "Dana's window chimed";
}

}  // namespace
}  // namespace tavik::testing
