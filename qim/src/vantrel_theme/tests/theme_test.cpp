/*
 * Checks the process-wide theme record: its defaults, its replacement together with the dark flag,
 * its comparison and its behaviour under a concurrent writer. The tests share one store, so those
 * that publish a record put the default back at the end. The first test depends on order, as it
 * has to read the store before anything is set.
 */
#include "vantrel_theme/theme.h"

#include <gtest/gtest.h>

#include <thread>

namespace qim::vantrel_theme {
namespace {

// Runs first in its own process (the store is process-wide): nothing was set yet.
TEST(Theme, DefaultRecordBeforeAnySet) {
  const Theme t = theme();
  EXPECT_EQ(t.row_height, 44.0f);
  EXPECT_EQ(t.body_text_size, 14.0f);
  EXPECT_EQ(t.line_height, 20.0f);
  EXPECT_EQ(t.corner_radius, 8.0f);
  EXPECT_EQ(t.dialog_corner_radius, 10.0f);
  EXPECT_EQ(t.input_height, 40.0f);
  // Red sits in the lowest byte, so the bytes 22, 2A, 36 with alpha FF read backwards in the word.
  EXPECT_EQ(t.text_colour, 0xFF362A22u);
  EXPECT_EQ(t.text_secondary_colour, 0xFF857A70u);
  EXPECT_EQ(t.accent, (Rgba{0.11f, 0.42f, 0.84f, 1.0f}));
  EXPECT_FALSE(t.calendar_text_override);
  EXPECT_FALSE(t.page_text_override);
  EXPECT_TRUE(t.graphics.empty());
  EXPECT_TRUE(t.graphics_alt.empty());
  EXPECT_FALSE(theme_is_dark());
}

TEST(Theme, SetThemeReplacesRecordAndDarkFlag) {
  Theme dark;
  dark.background = {0.145f, 0.175f, 0.22f, 1.0f};
  dark.text_colour = pack_rgba(0xE4, 0xEB, 0xF4);
  set_theme(dark, true);
  EXPECT_EQ(theme(), dark);
  EXPECT_TRUE(theme_is_dark());
  set_theme(Theme{}, false);
  EXPECT_EQ(theme(), Theme{});
  EXPECT_FALSE(theme_is_dark());
}

// The defaulted comparison goes member by member, and a NaN differs even from itself.
TEST(Theme, NanFieldNeverComparesEqual) {
  Theme a;
  a.row_height = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(a == a);
}

// Both published records have equal row and line heights, 10 or 30, so a 10 next to a 30 would
// mean a read that mixed two records.
TEST(Theme, ReadersSeeWholeRecords) {
  Theme a, b;
  a.row_height = 10.0f;
  a.line_height = 10.0f;
  b.row_height = 30.0f;
  b.line_height = 30.0f;
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) set_theme(i % 2 ? a : b, false);
  });
  for (int i = 0; i < 2000; ++i) {
    const Theme t = theme();
    // Until the writer's first store a reader may still get the default record, whose 44 and 20
    // differ by design.
    if (t.row_height != 44.0f) {
      ASSERT_EQ(t.row_height, t.line_height);
    }
  }
  writer.join();
  set_theme(Theme{}, false);  // the record the program's other cases start from
}

TEST(Theme, UnpackDividesBytes) {
  const Rgba c = unpack_rgba(pack_rgba(255, 0, 51, 102));
  EXPECT_EQ(c, (Rgba{1.0f, 0.0f, 0.2f, 0.4f}));
}

}  // namespace
}  // namespace qim::vantrel_theme
