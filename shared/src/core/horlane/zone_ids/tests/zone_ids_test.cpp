#include "core/horlane/zone_ids/zone_ids.h"

#include <algorithm>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qim_app_shared::core::horlane::zone_ids
