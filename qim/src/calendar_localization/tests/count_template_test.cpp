/*
 * Checks that fill_count_template puts the count in place of each {} and leaves other text alone,
 * even inside outer braces, where {{}} with -4 becomes {-4}.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "calendar_localization/count_template.h"

namespace qim::calendar_localization {
namespace {

TEST(CountTemplate, EveryPlaceholderGetsTheCount) {
  struct Case {
    const char* text;
    std::int64_t count;
    const char* want;
  } cases[] = {
      {"+{} more", 3, "+3 more"},
      {"no placeholder", 9, "no placeholder"},
      {"{} of {}", 12, "12 of 12"},
      {"{{}}", -4, "{-4}"},
      {"", 1, ""},
  };
  for (const auto& k : cases) EXPECT_EQ(fill_count_template(k.text, k.count), k.want) << k.text;
}

}  // namespace
}  // namespace qim::calendar_localization
