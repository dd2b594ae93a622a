// A reminder removed while the services were away, as a user meets it
// through `./scripts/run --local`: its time comes while they are stopped,
// and when they start again they find it due and push it the moment the
// window's socket opens, as the window sends the removal. The window shows
// no "Event Reminder" for it and plays no chime.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "testing/local_services/tests/reminder_window_steps.h"

namespace tavik::testing {
namespace {

class RemovedReminderWindowRun : public ReminderWindowSteps<LocalServicesWindowRun> {
 protected:
  void SetUp() override {
    ReminderWindowSteps::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    prepare_reminder_run();
  }

  // The removal (reminders set to none) reached the services.
  bool removal_sent() const {
    for (const auto& call : journaled_calls()) {
      if (call.envelope.req == "HAPI_SetEventReminders" && call.envelope.p4.empty()) return true;
    }
    return false;
  }
};

TEST_F(RemovedReminderWindowRun, AReminderRemovedWhileOfflineNeverShowsAfterTheServicesComeBack) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  app.wait_idle();
  const auto before = resting_grid();
  const std::int64_t start_ms = add_event_with_reminder("Dentist");
  ASSERT_GT(start_ms, 0) << "the event with its reminder was not saved";
  const auto chip = new_chip(before);
  ASSERT_TRUE(chip) << "the new event drew no chip";

  // Offline, the reminder is removed in the editor and waits to be sent.
  ASSERT_TRUE(app.stop_services()) << "the services did not stop";
  ASSERT_TRUE(wait_until([&] { return shows_within("Offline, last updated "); }, 60s))
      << "nothing says the services are away";
  const std::string listed = "1 minute before · Notification · Personal · Normal";
  ASSERT_TRUE(open_reminders_at(*chip, listed)) << "the kept reminder is not listed offline";
  click(kRowX, kRowY);
  click(kRemoveX, kButtonsY);
  ASSERT_TRUE(wait_until([&] { return shows("No reminders"); }, 15s)) << "Remove left the reminder listed";
  app.wait_idle_but_caret();
  click(kSaveX, kSaveY);  // Update
  const bool taken = wait_until([&] { return !dimmed(); }, 30s);
  app.wait_idle();
  screenshot("removed-reminder-offline");
  ASSERT_TRUE(taken) << "the editor stayed open (see screenshots/removed-reminder-offline.png)";
  EXPECT_TRUE(shows_within("Not sent yet: ")) << "nothing shows the removal as not sent yet";

  // The reminder's time passes while the services are away; started again,
  // they find it due before the removal reaches them.
  std::ofstream(clock_file()) << (start_ms - 55'000) - epoch_ms_now() << "\n";
  ASSERT_TRUE(app.restart_services()) << "the services did not start again";
  ASSERT_TRUE(wait_until([&] { return removal_sent() && delivered("Dentist"); }, 90s))
      << (removal_sent() ? "the services' reminder never reached the window" : "the removal never reached the services");
  app.wait_idle();
  screenshot("removed-reminder-back");
  EXPECT_FALSE(shows("Event Reminder")) << "the removed reminder showed (see screenshots/removed-reminder-back.png)";
  EXPECT_FALSE(shows_within("\\n\\nDentist\\n")) << "the removed reminder's event showed in a reminder";
  EXPECT_EQ(chimes(), "chimes 0");
}

}  // namespace
}  // namespace tavik::testing
