// The Devices page of `./scripts/run --local` in a real window, after a
// sign-in through the local services: the card of the device signed in on
// is marked "This device", and when it was last seen is told in the
// account's working zone.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

// The account tab's "Manage Devices" button at the window's opening size,
// below the three lines of the account's details.
constexpr int kManageDevicesRow = 269;

class DevicesWindowRun : public LocalServicesWindowRun {
 protected:
  /// The settings tab bar's underline below the account tab.
  bool account_tab_chosen() const { return pixel(207, 133).near(kSwitchOn, 24); }
};

TEST_F(DevicesWindowRun, AfterASignInTheDevicesPageMarksThisDevice) {
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(open_drawer_entry(kSettingsEntry, [&] { return account_tab_chosen(); }));
  ASSERT_TRUE(wait_until([&] { return shows("Manage Devices"); }, 30s));
  driven->wait_idle();
  // The account tab's first button, below the account's details.
  ASSERT_TRUE(click_until(415, kManageDevicesRow, [&] { return !shows("Manage Devices"); }));

  // The device list loads with the card of the one device the demo account
  // signed in on.
  const bool loaded = wait_until([&] { return shows_part("Last seen") || shows_part("This device"); }, 30s);
  driven->wait_idle();
  screenshot("devices-this-device");
  ASSERT_TRUE(loaded) << "the device list did not load (see screenshots/devices-this-device.png)";
  EXPECT_TRUE(shows_part("This device")) << "the device signed in on is not marked (see "
                                            "screenshots/devices-this-device.png)";
  // Its card keeps both actions: either ends the session on this device once
  // the service confirms it.
  EXPECT_TRUE(shows("Delink") && shows("Block")) << "see screenshots/devices-this-device.png";
  // When it was last seen is told in the account's working zone, which the
  // calendar lists name, not in UTC.
  EXPECT_TRUE(wait_until([&] { return shows_part("(Europe/Berlin)"); }, 15s))
      << "the last-seen time is not in the working zone (see screenshots/devices-this-device.png)";
  EXPECT_FALSE(shows_part("(UTC)"));
}

}  // namespace
}  // namespace tavik::testing
