/*
 * Checks the window's start for new, clamped, left and kept windows, and the key's format.
 */
#include "calendar_year_loading/density_window.h"

#include <gtest/gtest.h>

namespace qim_app_shared::calendar_year_loading {
namespace {

TEST(DensityWindow, TheWindowFollowsTheVisibleYears) {
  struct Case {
    std::int32_t first, last;
    std::optional<std::int32_t> current;
    std::int32_t start;
  };
  // 2099 steps back to 2098 and is clamped to 2097. From 2029, 2031-2033 leaves the window, while
  // 2030-2031 stays inside it.
  for (const Case& c : {Case{2030, 2030, {}, 2029}, Case{1990, 1995, {}, 2000}, Case{2099, 2099, {}, 2097},
                        Case{2031, 2033, 2029, 2031}, Case{2030, 2031, 2029, 2029}}) {
    EXPECT_EQ(density_window_start(c.first, c.last, c.current), c.start) << c.first << "-" << c.last;
  }
  EXPECT_EQ(density_key(density_window_start(2030, 2030, {}), "Europe/Paris"), "2029-01-01|2032-01-01|Europe/Paris");
}

}  // namespace
}  // namespace qim_app_shared::calendar_year_loading
