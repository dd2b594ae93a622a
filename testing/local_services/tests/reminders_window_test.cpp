// An event's reminders through `./scripts/run --local`, as a user meets them
// in the editor's Reminders tab: a reminder added there shows as a row one
// can read, is saved with the event, is listed again when the event is
// opened anew, and its owner may edit it.

#include <gtest/gtest.h>

#include <string>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

class RemindersWindowRun : public LocalServicesWindowRun {
 protected:
  // The editor's Reminders tab, its first row and buttons, and the row
  // editor's fields and Set, at the window's opening size.
  static constexpr int kRemindersTabX = 588, kTabsY = 252;
  static constexpr int kRowX = 400, kRowY = 312;
  static constexpr int kAddX = 216, kEditX = 348, kButtonsY = 361, kButtonsWithoutRowY = 346;
  static constexpr int kMinutesX = 400, kMinutesY = 542, kSetX = 600, kSetY = 589;
  static constexpr int kEditorSaveX = 604, kEditorSaveY = 742;

  bool dimmed() const { return !pixel(20, 103).near(kMonthWeekdayBand, 24); }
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
  // The offsets (ms) of the reminders the last HAPI_SetEventReminders sent.
  std::string last_reminders_sent() const {
    std::string sent = "(none)";
    for (const auto& request : journaled_requests()) {
      const auto envelope = FakeEnvelope::from_json(request.body);
      if (!envelope || envelope->req != "HAPI_SetEventReminders") continue;
      sent.clear();
      for (const auto& row : envelope->p4) sent += (row.size() > 2 ? row[2] : "?") + ";";
    }
    return sent;
  }
};

TEST_F(RemindersWindowRun, AReminderAddedShowsIsSavedListedAgainAndEditableByItsOwner) {
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  app.wait_idle();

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
  click(kAddX, kButtonsWithoutRowY);
  ASSERT_TRUE(wait_until([&] { return shows("Minutes before"); }, 15s)) << "Add opened no row editor";
  app.wait_idle_but_caret();
  click(kSetX, kSetY);
  const std::string added = "10 minutes before · Notification · Personal · Normal";
  ASSERT_TRUE(wait_until([&] { return shows(added); }, 15s)) << "Set left no row in the list";
  app.wait_idle_but_caret();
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
  click(78, 63);
  run_command("xdotool type --delay 20 'Dentist'");
  ASSERT_TRUE(wait_until([&] { return shows("Dentist"); }, 30s)) << "the search did not find the event";
  app.wait_idle_but_caret();
  ASSERT_TRUE(click_until(400, 128, [&] { return dimmed() && shows("Edit"); })) << "no event card";
  app.wait_idle_but_caret();
  ASSERT_TRUE(click_until(251, 605, [&] { return shows("Edit Event"); })) << "Edit opened no editor";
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

}  // namespace
}  // namespace tavik::testing
