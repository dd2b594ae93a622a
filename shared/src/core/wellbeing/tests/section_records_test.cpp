/*
 * Checks that a reflection marker is read alike from a positional array of exactly four values and
 * from a keyed object, and that malformed forms of either are refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/wellbeing/section_records.h"

namespace qim_app_shared::core::wellbeing {
namespace {

TEST(WellbeingReflectionMarker, ReaderRules) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
  };
  // Extra values make an array fail, while an unknown member of an object is skipped. A missing or
  // repeated member fails, and so does a version written as 2.0.
  const Case cases[] = {
      {"four values", R"(["2024-03-05",true,2,"r"])", true},
      {"three values", R"(["2024-03-05",true,2])", false},
      {"five values", R"(["2024-03-05",true,2,"r",null])", false},
      {"extra member", R"({"date":"d","complete":false,"version":1,"revision":"r","x":null})", true},
      {"without revision", R"({"date":"d","complete":false,"version":1})", false},
      {"version 2.0", R"({"date":"d","complete":false,"version":2.0,"revision":"r"})", false},
      {"date twice", R"({"date":"d","date":"d","complete":false,"version":1,"revision":"r"})", false},
      {"text", R"("2024-03-05")", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kd_sockets::JsonReader r(c.text);
    // Both halves count: the marker must be read and nothing may follow it.
    EXPECT_EQ(read_reflection_marker(r).has_value() && r.expect_end().has_value(), c.ok);
  }
  kd_sockets::JsonReader positional(R"(["2024-03-05",true,-2,"r"])");
  // The members are in a different order from the array, so they have to be matched by name. The
  // version is negative to show that the sign is kept.
  kd_sockets::JsonReader keyed(R"({"revision":"r","version":-2,"complete":true,"date":"2024-03-05"})");
  auto a = read_reflection_marker(positional);
  auto b = read_reflection_marker(keyed);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(*a, (ReflectionMarker{"2024-03-05", true, -2, "r"}));
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
