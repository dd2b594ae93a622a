/*
 * Pins the id that derive_entry_uuid gives for one set of parts, then checks that changing a part
 * changes the id.
 */
#include <gtest/gtest.h>

#include "core/wellbeing/entry_id.h"

namespace qim_app_shared::core::wellbeing {
namespace {

const std::string kOwner = "11111111-1111-4111-8111-111111111111";
const std::string kHabit = "22222222-2222-4222-8222-222222222222";

TEST(WellbeingEntryId, KnownValueAndEveryPartCounts) {
  const std::string id = derive_entry_uuid(kOwner, "day", kHabit, "2024-03-05");
  // Tests that build their rows with derive_entry_uuid would not notice a change in the
  // derivation; this literal does.
  EXPECT_EQ(id, "5fc0580d-b4d8-5d98-98e9-e727d7a97941");
  struct Case {
    const char* name;
    std::string owner, kind, habit, date;
  };
  // The last row moves the habit into the kind and leaves the habit empty, so the boundary between
  // parts has to count, not just their text.
  const Case changed[] = {
      {"owner case", "11111111-1111-4111-8111-11111111111A", "day", kHabit, "2024-03-05"},
      {"kind", kOwner, "period", kHabit, "2024-03-05"},
      {"kind case", kOwner, "Day", kHabit, "2024-03-05"},
      {"habit", kOwner, "day", "22222222-2222-4222-8222-222222222223", "2024-03-05"},
      {"date", kOwner, "day", kHabit, "2024-03-06"},
      {"parts shifted across the separator", kOwner, "day/" + kHabit, "", "2024-03-05"},
  };
  for (const auto& c : changed) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(derive_entry_uuid(c.owner, c.kind, c.habit, c.date), id);
  }
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
