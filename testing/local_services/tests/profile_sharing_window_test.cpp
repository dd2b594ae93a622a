// One person's profile as windows of `./scripts/run --local` see it: the
// second account's My Profile shows the profile its contacts open. Driven
// from outside with xdotool, seen through the display and the texts each
// frame shows.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testing/local_services/tests/two_window_run.h"

namespace tavik::testing {
namespace {

class ProfileSharingWindowRun : public TwoWindowRun {
 protected:
  /// From a calendar page through the drawer's header to My Profile, once `shown` holds.
  bool open_my_profile(const std::function<bool()>& shown) {
    if (!click_until(31, 63, [&] { return drawer_open(); }, 4)) return false;
    driven->wait_idle();
    if (!click_until(203, 153, [&] { return !drawer_open(); })) return false;
    return wait_until(shown, 60s);
  }
};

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
