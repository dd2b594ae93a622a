// One person's profile as two windows of `./scripts/run --local` see it:
// a display name saved on My Profile reaches the other account's contact
// list by itself and the saver's own menu header at once, and the second
// account's My Profile shows the profile its contacts open. Driven from
// outside with xdotool, seen through the displays and the texts each frame
// shows.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "testing/local_services/tests/two_window_run.h"

namespace tavik::testing {
namespace {

class ProfileSharingWindowRun : public TwoWindowRun {
 protected:
  /// Both windows write the texts of each frame they draw.
  void record_both() {
    record_shown_texts();
    second.env.emplace_back("TAVIKCAL_SHOWN_TEXT_FILE", (dir / "home-second" / "shown").string());
  }
  /// The texts of the second window's last frame.
  bool second_shows(const std::string& text) const {
    std::ifstream in(dir / "home-second" / "shown");
    for (std::string line; std::getline(in, line);) {
      if (line == text) return true;
    }
    return false;
  }
  /// From a calendar page through the drawer's header to My Profile, once `shown` holds.
  bool open_my_profile(const std::function<bool()>& shown) {
    if (!click_until(31, 63, [&] { return drawer_open(); }, 4)) return false;
    driven->wait_idle();
    if (!click_until(203, 153, [&] { return !drawer_open(); })) return false;
    return wait_until(shown, 60s);
  }
};

TEST_F(ProfileSharingWindowRun, ANameSavedOnMyProfileReachesTheOtherWindowsContactsAndTheOwnMenuHeader) {
  record_both();
  start_both();
  if (HasFatalFailure()) return;

  // Robin's contacts list Dana under her name.
  ASSERT_TRUE(open_drawer_entry(393, [&] { return second_shows("Dana Demo"); })) << "Robin's contacts do not list Dana";
  screenshot("profile-sharing-robin-contacts");

  // Dana renames herself on My Profile.
  use(dana);
  ASSERT_TRUE(open_my_profile([&] { return shows("Planner of quiet weeks"); })) << "no profile page";
  driven->wait_idle();
  click(414, 277);  // the display name
  run_command("xdotool key ctrl+a");
  run_command("xdotool type --delay 20 'Dana Northwind'");
  ASSERT_TRUE(click_until(414, 777, [&] { return shows("Profile saved."); })) << "the profile was not saved";
  screenshot("profile-sharing-dana-saved");

  // Her menu header names her so at once, over a page that does not.
  ASSERT_TRUE(open_drawer_entry(kCalendarEntry, [&] { return !shows("Planner of quiet weeks"); }))
      << "no calendar page";
  ASSERT_TRUE(click_until(31, 63, [&] { return drawer_open(); }, 4)) << "the drawer did not open";
  driven->wait_idle();
  EXPECT_TRUE(shows("Dana Northwind")) << "the menu header keeps the old name";
  EXPECT_FALSE(shows("Dana Demo"));
  screenshot("profile-sharing-dana-header");

  // Robin's list follows by itself.
  use(robin);
  EXPECT_TRUE(wait_until([&] { return second_shows("Dana Northwind"); }, 20s)) << "Robin's contacts keep the old name";
  screenshot("profile-sharing-robin-renamed");
}

TEST_F(ProfileSharingWindowRun, TheSecondAccountsMyProfileShowsTheProfileItsContactsOpen) {
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["second demo e-mail"], printed["second demo password"]));
  // His picture, headline and website, as Dana sees them on his profile.
  const Rgb green{0x2E, 0x7D, 0x5B};
  const bool shown = open_my_profile([&] {
    return shows("Runs the team calendar") && shows("https://tavik.cal/robin") && pixel(65, 112).near(green, 30);
  });
  screenshot("profile-sharing-robin-own");
  EXPECT_TRUE(shown) << "Robin's own profile is empty (see screenshots/profile-sharing-robin-own.png)";
}

}  // namespace
}  // namespace tavik::testing
