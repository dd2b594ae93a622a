/*
 * Checks the zone list, the choice of a starting zone, and a save that travels from the picker's
 * confirmation through a spawned task and the slot into the store. The last test uses the loopback
 * service and changes the signed-in account between saving and applying, to show which account
 * each step compares.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <date/tz.h>

#include "core/calendar_management/tests/management_fixture.h"
#include "core/calendar_management/working_zone.h"

namespace qim_app_shared::core::calendar_management {
namespace {

namespace db = qim_app_shared::core::calendar_store;

TEST(WorkingZoneChoice, OptionsAreSortedOnceAndTheDefaultFallsBackInOrder) {
  const auto& names = time_zone_options();
  ASSERT_FALSE(names.empty());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // In a sorted list equal names are neighbours, so finding no equal pair proves each name occurs
  // once.
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  EXPECT_FALSE(std::binary_search(names.begin(), names.end(), "localtime"));
  EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "Europe/London"));

  struct Case {
    std::optional<std::string> machine, current;
    const char* want;
  };
  // "Mars/Base" is no zone, so the current one is taken. "europe/paris" fails on case alone, and
  // an empty current zone counts as none, so both end at "UTC".
  for (const Case& c : {Case{" Europe/Paris ", "Asia/Tokyo", "Europe/Paris"}, Case{"Mars/Base", "Asia/Tokyo", "Asia/Tokyo"},
                        Case{"europe/paris", std::nullopt, "UTC"}, Case{std::nullopt, "", "UTC"}}) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(default_working_zone(c.machine, c.current), c.want);
  }
}

TEST(WorkingZoneChoice, TzNamesTheMachineZoneWhenItIsAZone) {
  ::setenv("TZ", "America/Denver", 1);
  EXPECT_EQ(system_time_zone_query(), "America/Denver");
  ::setenv("TZ", "Not/AZone", 1);
  // The fallback is the zone of the machine running the test, so only the absence of the bad name
  // can be checked.
  EXPECT_NE(system_time_zone_query(), "Not/AZone");
  ::unsetenv("TZ");
}

using WorkingZoneSet = testing::ManagementFixture;

TEST_F(WorkingZoneSet, AResultForAnotherAccountChangesNeitherTheStoreNorTheLists) {
  auto slot = std::make_shared<WorkingZoneSlot>();
  ASSERT_TRUE(working_time_zone_chosen(slot, "Asia/Tokyo", "u1"));
  // The save runs as a spawned task, so its result is taken from the slot only after the wait.
  ASSERT_TRUE(kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
  auto result = slot->take_result();
  ASSERT_TRUE(result && *result) << (result ? result->error() : "");
  EXPECT_EQ(service.working_zone("u1").at(0), "Asia/Tokyo");

  auto store = db::CalendarHandle::create();
  store.set_time_zone("Europe/Paris");
  std::optional<horlane::CalendarLists> lists = horlane::CalendarLists{"u1", {}, {}, {}};
  sign_in("u2", "tok2");
  EXPECT_FALSE(apply_working_zone_saved(**result, std::string("u2"), store, lists));
  EXPECT_EQ(store.time_zone()->name(), "Europe/Paris");
  EXPECT_FALSE(lists->working_zone);

  // The same result applies once "u1" is passed, although u2 is still signed in: the function
  // compares the account it is given and does not look up the session.
  EXPECT_TRUE(apply_working_zone_saved(**result, std::string("u1"), store, lists));
  EXPECT_EQ(store.time_zone()->name(), "Asia/Tokyo");
  ASSERT_TRUE(lists->working_zone);
  EXPECT_EQ(lists->working_zone->first, "Asia/Tokyo");

  auto refused = working_time_zone_chosen(slot, "UTC", "u1");  // u2 is signed in now
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "Sign in again before changing calendars.");
}

}  // namespace
}  // namespace qim_app_shared::core::calendar_management
