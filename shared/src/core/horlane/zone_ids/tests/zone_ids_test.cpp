#include "core/horlane/zone_ids/zone_ids.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "calendar_time/local_dates.h"
#include "core/horlane/zone_ids/zone_table.h"

namespace qim_app_shared::core::horlane::zone_ids {
namespace {

TEST(ZoneIds, PinnedTableIsSortedUniqueAndPlacesUtc) {
  EXPECT_EQ(kPinnedZones.size(), 597u);
  EXPECT_TRUE(std::adjacent_find(kPinnedZones.begin(), kPinnedZones.end(),
                                 [](auto a, auto b) { return !(a < b); }) == kPinnedZones.end());
  EXPECT_EQ(zone_id("UTC"), kUtcZone);
  EXPECT_EQ(zone_name(592), "UTC");
}

TEST(ZoneIds, LooksNamesUpExactly) {
  struct Case {
    const char* name;
    std::optional<ZoneId> id;
  };
  const Case cases[] = {
      {"Africa/Abidjan", 0},        {"Zulu", 596},
      {"utc", std::nullopt},        {"Mars/Olympus", std::nullopt},
      {"", std::nullopt},           {" UTC", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(zone_id(c.name), c.id) << c.name;
  EXPECT_EQ(zone_name(kNoZone), std::nullopt);
  // A name the database gained after the pinned table never takes a pinned id.
  if (auto later = zone_id("America/Coyhaique")) {
    EXPECT_GE(*later, 597);
  }
}

TEST(ZoneIds, EveryListedNameMapsBackToItsPosition) {
  const auto& all = all_zone_names();
  ASSERT_GE(all.size(), 597u);
  // A zoneinfo directory's "localtime" is this machine's setting, not a zone.
  for (const char* setting : {"localtime", "posixrules"}) {
    EXPECT_EQ(std::find(all.begin(), all.end(), setting), all.end()) << setting;
    EXPECT_EQ(zone_id(setting), std::nullopt) << setting;
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    ASSERT_EQ(zone_id(all[i]), static_cast<ZoneId>(i)) << all[i];
  }
}

// A chooser offers only zones the lookup finds: a zone picked there is one
// every reader of the name can place. "Factory", pinned from a database
// that held it as a zone, is one the lookup does not read.
TEST(ZoneIds, TheChooserOffersOnlyZonesTheLookupFinds) {
  const auto& offered = chooser_zone_names();
  const auto& all = all_zone_names();
  for (const auto& name : offered) EXPECT_NE(qim::calendar_time::find_zone(name), nullptr) << name;
  std::size_t found = 0;
  for (const auto& name : all) found += qim::calendar_time::find_zone(name) != nullptr;
  EXPECT_EQ(offered.size(), found);
  EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end(), [](const std::string& a, const std::string& b) {
    return *zone_id(a) < *zone_id(b);
  })) << "in id order";
  for (const char* zone : {"Europe/Berlin", "UTC", "America/New_York"}) {
    EXPECT_NE(std::find(offered.begin(), offered.end(), zone), offered.end()) << zone;
  }
  if (!qim::calendar_time::find_zone("Factory")) {
    EXPECT_EQ(std::find(offered.begin(), offered.end(), "Factory"), offered.end());
  }
}

}  // namespace
}  // namespace qim_app_shared::core::horlane::zone_ids
