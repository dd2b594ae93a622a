// An event's reminders through `./scripts/run --local`, as a user meets them
// in the editor's Reminders tab: a reminder added there shows as a row one
// can read, is saved with the event, is listed again when the event is
// opened anew, and its owner may edit it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/local_services/tests/local_window_run.h"
#include "testing/local_services/tests/reminder_window_steps.h"

namespace tavik::testing {
namespace {

class RemindersWindowRun : public ReminderWindowSteps<LocalServicesWindowRun> {
 protected:
  // The Reminders tab's buttons without a row, and the editor's Save, at
  // the window's opening size.
  static constexpr int kButtonsWithoutRowY = kAddY;
  static constexpr int kEditorSaveX = kSaveX, kEditorSaveY = kSaveY;

  // Dark pixels of the first row's line: its text as drawn, not merely laid out.
  int row_ink() const {
    int n = 0;
    for (int dy = kRowY - 8; dy <= kRowY + 8; ++dy) {
      for (int dx = 165; dx < 520; ++dx) {
        const Rgb p = pixel(dx, dy);
        n += int(p.r) + p.g + p.b < 3 * 120;
      }
    }
    return n;
  }
  // The offsets (ms) of the reminders each HAPI_SetEventReminders sent, in order.
  std::vector<std::string> reminders_sent() const { return reminder_offsets_sent(journaled_requests()); }
  // Finds the event `title` with the search and opens its editor from its card.
  bool open_editor_of(const std::string& title) {
    click(78, 63);
    run_command("xdotool type --delay 20 '" + title + "'");
    if (!wait_until([&] { return shows(title); }, 30s)) return false;
    app.wait_idle_but_caret();
    if (!click_until(400, 128, [&] { return dimmed() && shows("Edit"); })) return false;
    app.wait_idle_but_caret();
    return click_until(251, 605, [&] { return shows("Edit Event"); });
  }
  // The offsets (ms) of the reminders the last HAPI_SetEventReminders sent.
  // Starts the program, recording the texts it shows, and signs in as the
  // demo account.
  void start_signed_in() {
    record_shown_texts();
    start();
    ASSERT_TRUE(find_window(app)) << "no window";
    ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
    app.wait_idle();
  }
  static constexpr const char* kTenMinutes = "10 minutes before · Notification · Personal · Normal";
  // Add in a Reminders tab without rows, then Set in the row editor as it
  // opens: a reminder ten minutes before, listed once the window rests.
  ::testing::AssertionResult add_default_reminder() {
    click(kAddX, kButtonsWithoutRowY);
    if (!wait_until([&] { return shows("Minutes before"); }, 15s)) {
      return ::testing::AssertionFailure() << "Add opened no row editor";
    }
    app.wait_idle_but_caret();
    click(kSetX, kSetY);
    if (!wait_until([&] { return shows(kTenMinutes); }, 15s)) {
      return ::testing::AssertionFailure() << "Set left no row in the list";
    }
    app.wait_idle_but_caret();
    return ::testing::AssertionSuccess();
  }
  // The position among the services' requests of the last one of `operation`.
  std::optional<std::size_t> last_request_of(const std::string& operation) const {
    std::optional<std::size_t> at;
    const auto requests = journaled_requests();
    for (std::size_t i = 0; i < requests.size(); ++i) {
      const auto envelope = FakeEnvelope::from_json(requests[i].body);
      if (envelope && envelope->req == operation) at = i;
    }
    return at;
  }
  std::string last_reminders_sent() const {
    const auto sent = reminders_sent();
    return sent.empty() ? "(none)" : sent.back();
  }
};

TEST_F(RemindersWindowRun, AReminderAddedShowsIsSavedListedAgainAndEditableByItsOwner) {
  ASSERT_NO_FATAL_FAILURE(start_signed_in());

  // "+" opens Add Event; a title, then the Reminders tab, still empty.
  ASSERT_TRUE(click_until(797, 942, [&] { return dimmed(); })) << "no Add Event dialog";
  app.wait_idle();
  click(400, 409);
  run_command("xdotool type --delay 20 'Dentist'");
  click(kRemindersTabX, kTabsY);
  ASSERT_TRUE(wait_until([&] { return shows("No reminders"); }, 15s)) << "no empty Reminders tab";
  app.wait_idle_but_caret();
  const int empty_ink = row_ink();

  // Add opens the row editor; Set puts its reminder in the list, drawn.
  ASSERT_TRUE(add_default_reminder());
  const std::string added = kTenMinutes;
  screenshot("reminders-added");
  EXPECT_GT(row_ink(), empty_ink + 200) << "the row's text is not drawn (see screenshots/reminders-added.png)";

  // Saved with the event.
  click(kEditorSaveX, kEditorSaveY);
  EXPECT_TRUE(wait_until([&] { return last_reminders_sent() == "600000;"; }, 60s))
      << "reminders sent: " << last_reminders_sent();
  ASSERT_TRUE(wait_until([&] { return !dimmed(); }, 60s)) << "the editor stayed open after Save";
  app.wait_idle();

  // Opened anew (found by the search, its card's Edit), the Reminders tab
  // lists it again.
  ASSERT_TRUE(open_editor_of("Dentist")) << "the search, the card or Edit did not open the editor";
  app.wait_idle_but_caret();
  click(kRemindersTabX, kTabsY);
  ASSERT_TRUE(wait_until([&] { return shows(added); }, 30s)) << "the saved reminder is not listed";
  app.wait_idle_but_caret();
  screenshot("reminders-reopened");
  EXPECT_GT(row_ink(), empty_ink + 200) << "the listed row is not drawn (see screenshots/reminders-reopened.png)";

  // Its owner may edit it: the row editor opens on it, and what is set
  // there is saved.
  click(kRowX, kRowY);
  click(kEditX, kButtonsY);
  const std::string refused = "You do not have permission to change this reminder.";
  ASSERT_TRUE(wait_until([&] { return shows("Minutes before") || shows(refused); }, 15s)) << "Edit did nothing";
  app.wait_idle_but_caret();
  screenshot("reminders-edit");
  ASSERT_FALSE(shows(refused)) << "the owner may not edit (see screenshots/reminders-edit.png)";
  ASSERT_TRUE(shows("Minutes before")) << "Edit opened no row editor (see screenshots/reminders-edit.png)";
  click(kMinutesX, kMinutesY);
  run_command("xdotool key ctrl+a");
  // Typed and Set at once, without Enter: Set takes the typed number.
  run_command("xdotool type --delay 20 '25'");
  click(kSetX, kSetY);
  ASSERT_TRUE(wait_until([&] { return shows("25 minutes before · Notification · Personal · Normal"); }, 15s))
      << "the edited row is not listed";
  click(kEditorSaveX, kEditorSaveY);  // Update
  EXPECT_TRUE(wait_until([&] { return last_reminders_sent() == "1500000;"; }, 60s))
      << "reminders sent: " << last_reminders_sent();
}

// A reminder added to an event whose editor opened while the services
// answered, saved after they stopped: the editor closes at once, the event
// shows as not sent yet, and once the services answer again the reminder
// reaches them once.
TEST_F(RemindersWindowRun, AReminderSavedWhileTheServicesAreStoppedReachesThemOnceWhenTheyComeBack) {
  ASSERT_NO_FATAL_FAILURE(start_signed_in());
  ASSERT_TRUE(save_new_event("Optician")) << "no Add Event opened";
  ASSERT_TRUE(wait_until([&] { return !dimmed() && shows_within("Optician"); }, 60s)) << "the event was not saved";
  app.wait_idle();

  ASSERT_TRUE(open_editor_of("Optician")) << "the search, the card or Edit did not open the editor";
  app.wait_idle_but_caret();
  click(kRemindersTabX, kTabsY);
  ASSERT_TRUE(wait_until([&] { return shows("No reminders"); }, 30s)) << "the reminders did not load";
  ASSERT_TRUE(app.stop_services()) << "the services did not stop";
  ASSERT_TRUE(wait_until([&] { return shows_within("Offline, last updated "); }, 60s))
      << "nothing says the services are away";
  app.wait_idle_but_caret();
  ASSERT_TRUE(add_default_reminder());
  click(kEditorSaveX, kEditorSaveY);  // Update
  const bool taken = wait_until([&] { return !dimmed(); }, 30s);
  app.wait_idle();
  screenshot("reminders-offline-taken");
  ASSERT_TRUE(taken) << "the editor stayed open (see screenshots/reminders-offline-taken.png)";
  EXPECT_TRUE(shows_within("Not sent yet: ")) << "nothing shows the change as not sent yet";
  EXPECT_TRUE(reminders_sent().empty());

  ASSERT_TRUE(app.restart_services()) << "the services did not start again";
  const bool sent = wait_until([&] { return !reminders_sent().empty(); }, 90s);
  EXPECT_TRUE(sent) << "the reminder never reached the services";
  const bool unmarked = wait_until([&] { return !shows_within("Not sent yet: ") && !shows_within("Offline"); }, 90s);
  app.wait_idle();
  screenshot("reminders-offline-sent");
  EXPECT_TRUE(unmarked) << "the month still marks the event as not sent (see screenshots/reminders-offline-sent.png)";
  EXPECT_EQ(reminders_sent(), std::vector<std::string>{"600000;"}) << "not once";
}

// The reminders an editor listed while the services answered are kept on
// this device: opened again from the month after the services stopped, the
// Reminders tab lists them (not "Could not load reminders.") with its buttons
// on, and a reminder changed there waits with the edit, the event shown as
// not sent yet. Once the services answer again the change reaches them once,
// after the edit, and the next editor lists it.
TEST_F(RemindersWindowRun, RemindersListedOnceCanBeChangedWhileTheServicesAreStoppedAndReachThemOnce) {
  ASSERT_NO_FATAL_FAILURE(start_signed_in());
  const auto before = resting_grid();
  ASSERT_TRUE(save_new_event("Physio")) << "no Add Event opened";
  ASSERT_TRUE(wait_until([&] { return !dimmed() && shows_within("Physio") && !shows_within("Not sent yet: "); }, 60s))
      << "the event did not reach the services";
  const auto chip = new_chip(before);
  ASSERT_TRUE(chip) << "the new event drew no chip";

  const std::string ten = kTenMinutes;
  const std::string twenty_five = "25 minutes before · Notification · Personal · Normal";
  ASSERT_TRUE(open_reminders_at(*chip, "No reminders")) << "no editor with its reminders loaded";
  ASSERT_TRUE(add_default_reminder());
  click(kEditorSaveX, kEditorSaveY);  // Update
  ASSERT_TRUE(wait_until([&] { return reminders_sent() == std::vector<std::string>{"600000;"}; }, 60s))
      << "reminders sent: " << last_reminders_sent();
  ASSERT_TRUE(wait_until([&] { return !dimmed(); }, 60s)) << "the editor stayed open after Update";
  app.wait_idle();

  ASSERT_TRUE(app.stop_services()) << "the services did not stop";
  ASSERT_TRUE(wait_until([&] { return shows_within("Offline, last updated "); }, 60s))
      << "nothing says the services are away";
  const bool listed = open_reminders_at(*chip, ten);
  screenshot("reminders-offline-listed");
  ASSERT_TRUE(listed) << (shows("Could not load reminders.") ? "\"Could not load reminders.\" offline"
                                                              : "the kept reminder is not listed")
                      << " (see screenshots/reminders-offline-listed.png)";

  click(kRowX, kRowY);
  click(kEditX, kButtonsY);
  ASSERT_TRUE(wait_until([&] { return shows("Minutes before"); }, 15s))
      << "Edit opened no row editor offline (see screenshots/reminders-offline-listed.png)";
  app.wait_idle_but_caret();
  click(kMinutesX, kMinutesY);
  run_command("xdotool key ctrl+a");
  run_command("xdotool type --delay 20 '25'");
  click(kSetX, kSetY);
  ASSERT_TRUE(wait_until([&] { return shows(twenty_five); }, 15s)) << "the edited row is not listed";
  app.wait_idle_but_caret();
  click(kEditorSaveX, kEditorSaveY);  // Update
  const bool taken = wait_until([&] { return !dimmed(); }, 30s);
  app.wait_idle();
  screenshot("reminders-offline-changed");
  ASSERT_TRUE(taken) << "the editor stayed open (see screenshots/reminders-offline-changed.png)";
  EXPECT_TRUE(shows_within("Not sent yet: ")) << "nothing shows the change as not sent yet";
  EXPECT_EQ(reminders_sent(), std::vector<std::string>{"600000;"}) << "sent while the services were stopped";

  ASSERT_TRUE(app.restart_services()) << "the services did not start again";
  EXPECT_TRUE(wait_until([&] { return reminders_sent().size() >= 2; }, 90s)) << "the change never reached the services";
  const bool unmarked = wait_until([&] { return !shows_within("Not sent yet: ") && !shows_within("Offline"); }, 90s);
  app.wait_idle();
  screenshot("reminders-offline-arrived");
  EXPECT_TRUE(unmarked) << "the month still marks the event (see screenshots/reminders-offline-arrived.png)";
  EXPECT_EQ(reminders_sent(), (std::vector<std::string>{"600000;", "1500000;"})) << "not once";
  const auto patch = last_request_of("HAPI_PatchEvent"), set = last_request_of("HAPI_SetEventReminders");
  ASSERT_TRUE(patch && set);
  EXPECT_LT(*patch, *set) << "the reminders went before the edit they wait with";

  // Opened again with the services back, the editor lists the change.
  ASSERT_TRUE(open_reminders_at(*chip, twenty_five)) << "the changed reminder is not listed";
}

// An event whose reminders no editor loaded on this device before the
// services stopped: its Reminders tab says so and that they can be changed
// once the services answer (not that a load failed), with nothing to change
// and a retry.
TEST_F(RemindersWindowRun, OfflineAnEventWhoseRemindersWereNeverLoadedHereSaysTheyWaitForTheServices) {
  ASSERT_NO_FATAL_FAILURE(start_signed_in());
  const auto before = resting_grid();
  ASSERT_TRUE(save_new_event("Optician")) << "no Add Event opened";
  ASSERT_TRUE(wait_until([&] { return !dimmed() && shows_within("Optician") && !shows_within("Not sent yet: "); }, 60s))
      << "the event did not reach the services";
  const auto chip = new_chip(before);
  ASSERT_TRUE(chip) << "the new event drew no chip";

  ASSERT_TRUE(app.stop_services()) << "the services did not stop";
  ASSERT_TRUE(wait_until([&] { return shows_within("Offline, last updated "); }, 60s))
      << "nothing says the services are away";
  const std::string waiting =
      "Reminders were not loaded on this device before it went offline. They can be changed once the service "
      "answers.";
  const bool said = open_reminders_at(*chip, waiting);
  screenshot("reminders-never-loaded-offline");
  ASSERT_TRUE(said) << (shows("Could not load reminders.") ? "\"Could not load reminders.\" offline"
                                                            : "the Reminders tab does not say why")
                    << " (see screenshots/reminders-never-loaded-offline.png)";
  EXPECT_FALSE(shows("Could not load reminders."));
  EXPECT_FALSE(shows("Show loading error"));
  EXPECT_TRUE(shows("Retry loading reminders"));
  click(kAddX, kButtonsWithoutRowY);
  app.wait_idle_but_caret();
  EXPECT_FALSE(shows("Minutes before")) << "Add opened the row editor for reminders not loaded";
}

}  // namespace
}  // namespace tavik::testing
