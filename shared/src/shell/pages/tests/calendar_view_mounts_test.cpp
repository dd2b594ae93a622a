/*
 * Checks when the year view has to load again as its visible years move.
 */
#include "shell/pages/calendar_view_mounts.h"

#include <gtest/gtest.h>

namespace qim_app_shared::shell::pages {
namespace {

TEST(YearWindow, ReloadsOnlyWhenTheVisibleYearsLeaveTheLoadedThree) {
  struct Case {
    std::optional<int> start;
    int first, last;
    bool reload;
  };
  // A start of 2025 covers 2025 to 2027, so 2027..2028 runs past the end and 2024..2025 begins too
  // early.
  for (const Case& k : {Case{2025, 2026, 2027, false}, Case{2025, 2025, 2027, false}, Case{2025, 2027, 2028, true},
                        Case{2025, 2024, 2025, true}, Case{std::nullopt, 2026, 2026, true}}) {
    EXPECT_EQ(year_window_needs_reload(k.start, k.first, k.last), k.reload) << k.first << ".." << k.last;
  }
}

}  // namespace
}  // namespace qim_app_shared::shell::pages
