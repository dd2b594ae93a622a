// The settings page of `./scripts/run --local` in a real window: its
// account tab names the account's state as the identity service gives it,
// its calendar tab shows the account's settings as the services keep them, a
// switch turned and saved reaches the services, and the page opened again
// shows it turned.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

// Rows of the calendar tab at the opening window size.
constexpr int kSharingRow = 252, kGroupRemindersRow = 300, kSwitchX = 770;

class SettingsWindowRun : public LocalServicesWindowRun {
 protected:
  bool switch_on(int row) const { return pixel(kSwitchX, row).near(kSwitchOn, 24); }
  /// The tab bar's underline below the tab at `x`.
  bool tab_chosen(int x) const { return pixel(x, 133).near(kSwitchOn, 24); }
  /// Settings through the drawer, then its Calendar tab, loaded: the group
  /// reminders switch, on for every new account, shows on.
  bool open_calendar_settings() {
    if (!open_drawer_entry(kSettingsEntry, [&] { return tab_chosen(207) || tab_chosen(620); })) return false;
    return open_calendar_tab();
  }
  bool open_calendar_tab() {
    if (!click_until(620, 103, [&] { return tab_chosen(620); })) return false;
    return wait_until([&] { return switch_on(kGroupRemindersRow); }, 30s);
  }
  bool sharing_saved() const {
    for (const auto& call : journaled_calls()) {
      if (call.envelope.req != "HOAPI_UserSettings_BatchSetMySettings") continue;
      for (const auto& row : call.envelope.p4) {
        if (row == FakeTexts{"horlane", "allow_contact_calendar_direct_share", "0"}) return true;
      }
    }
    return false;
  }
};

TEST_F(SettingsWindowRun, TheAccountAndCalendarSettingsLoadFromTheServicesAndASavedSwitchStaysTurned) {
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));

  // The account tab, first: the demo account is active.
  ASSERT_TRUE(open_drawer_entry(kSettingsEntry, [&] { return tab_chosen(207); }));
  const bool state_shown = wait_until([&] { return shows_part("Account state: Active"); }, 30s);
  screenshot("settings-account");
  EXPECT_TRUE(state_shown) << "the account tab does not name the account's state (see "
                              "screenshots/settings-account.png)";

  const bool loaded = open_calendar_tab();
  screenshot("settings-calendar-loaded");
  ASSERT_TRUE(loaded) << "the calendar settings did not load (see screenshots/settings-calendar-loaded.png)";
  // The demo accounts share calendars with each other directly, so sharing
  // starts on: turned off and saved, it stays off.
  EXPECT_TRUE(switch_on(kSharingRow)) << "calendar sharing does not start on, as the services hold it";

  ASSERT_TRUE(click_until(kSwitchX + 10, kSharingRow, [&] { return !switch_on(kSharingRow); }));
  EXPECT_FALSE(sharing_saved()) << "nothing is sent before Save";
  const bool saved = click_until(414, 647, [&] { return sharing_saved(); });
  screenshot("settings-calendar-saved");
  ASSERT_TRUE(saved) << "Save sent no change of the sharing switch";

  // Away to the month and back: the page loads the settings again.
  ASSERT_TRUE(open_drawer_entry(kCalendarEntry, [&] { return pixel(20, 103).near(kMonthWeekdayBand, 8); }));
  ASSERT_TRUE(open_calendar_settings());
  EXPECT_FALSE(switch_on(kSharingRow)) << "the saved switch reads on again";
  screenshot("settings-calendar-reloaded");
}

}  // namespace
}  // namespace tavik::testing
