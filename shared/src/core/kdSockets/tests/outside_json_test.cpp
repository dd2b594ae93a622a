/*
 * Checks parse_outside_json on depth, size and callbacks. Texts at and around the nesting limit go
 * through both it and JsonReader, which must give the same verdict. Long lists are then read with
 * and without a callback, and the last tests fix what a callback can refuse and what it gets to
 * see.
 */
#include "core/kdSockets/outside_json.h"

#include <gtest/gtest.h>

#include <string>

#include "core/kdSockets/json_reader.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

// Balanced empty arrays, so depth is the only thing that can be wrong with the text: nested(2) is
// "[[]]".
std::string nested(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(OutsideJson, NestingStopsWhereTheStrictReaderStops) {
  struct Case {
    const char* name;
    std::string text;
    bool read;
  };
  // kMaxJsonDepth is itself refused; the deepest text read has one level fewer. In the object row
  // the braces supply the last level, kMaxJsonDepth - 1 brackets plus one, so objects and arrays
  // must count alike.
  const Case cases[] = {
      {"one level short of the limit", nested(kMaxJsonDepth - 1), true},
      {"at the limit", nested(kMaxJsonDepth), false},
      {"objects at the limit", std::string(kMaxJsonDepth - 1, '[') + "{}" + std::string(kMaxJsonDepth - 1, ']'), false},
      {"100,000 levels", R"({"payload":)" + nested(100'000) + "}", false},
      {"100,000 unclosed", std::string(100'000, '['), false},
      {"not JSON", "{\"a\":1", false},
      {"text after the value", "{} x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(!parse_outside_json(c.text).is_discarded(), c.read);
    JsonReader strict(c.text);
    // skip_value alone would accept "{} x", as it stops after the first value; expect_end is what
    // refuses the rest.
    EXPECT_EQ(strict.skip_value() && strict.expect_end(), c.read) << "both readers agree";
  }
}

// Each closing brace once made the parser search its container from the
// start, so these long lists (900 KB, as a page of a reply or a stored record
// can be) took minutes; read in one pass they take milliseconds.
TEST(OutsideJson, LongListsOfObjectsAreReadInOnePass) {
  constexpr std::size_t kCount = 300'000;
  struct Case {
    const char* name;
    std::string open, element, close;
  };
  const Case cases[] = {
      {"an array of empty objects", "[", "{}", "]"},
      {"an object's array of objects", R"({"items":[)", R"({"a":1})", "]}"},
      {"an array of arrays", "[", "[]", "]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.open;
    for (std::size_t i = 0; i < kCount; ++i) text += (i ? "," : "") + c.element;
    text += c.close;
    // Both ways of calling are measured, because a caller's callback must not bring back the slow
    // path or change the result.
    for (const bool watched : {false, true}) {
      std::size_t ends = 0;
      const auto value = watched ? parse_outside_json(text, [&](int, nlohmann::json::parse_event_t event,
                                                                 nlohmann::json&) {
        // Adds 1 for each closing brace or bracket and 0 for other events.
        ends += event == nlohmann::json::parse_event_t::object_end || event == nlohmann::json::parse_event_t::array_end;
        return true;
      })
                                 : parse_outside_json(text);
      ASSERT_FALSE(value.is_discarded());
      const auto& list = value.is_array() ? value : value.at("items");
      EXPECT_EQ(list.size(), kCount);
      EXPECT_EQ(list.back(), nlohmann::json::parse(c.element));
      if (watched) {
        // Each element closes once and so does the list, giving 300,001; the case wrapped in an
        // object closes once more, giving 300,002.
        EXPECT_EQ(ends, kCount + 1 + (value.is_object() ? 1 : 0));
      }
    }
  }
}

TEST(OutsideJson, ACallbackRefusesTheText) {
  // At a key event the parsed value is the key itself. Refusing "b" one object down must discard
  // the whole text, not just that member.
  const auto refuse_key_b = [](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    return !(event == nlohmann::json::parse_event_t::key && parsed == "b");
  };
  EXPECT_TRUE(parse_outside_json(R"({"a":{"b":1}})", refuse_key_b).is_discarded());
  EXPECT_EQ(parse_outside_json(R"({"a":{"c":1}})", refuse_key_b).at("a").at("c"), 1);
}

TEST(OutsideJson, TheCallersCallbackStillSeesEveryEvent) {
  int keys = 0;
  const auto value = parse_outside_json(R"({"a":{"b":1},"c":[2]})", [&](int, nlohmann::json::parse_event_t event,
                                                                          nlohmann::json&) {
    if (event == nlohmann::json::parse_event_t::key) ++keys;
    return true;
  });
  // The keys are "a", the nested "b" and "c"; the 2 in the list has none.
  EXPECT_EQ(keys, 3);
  EXPECT_EQ(value.at("a").at("b"), 1);
}

}  // namespace
}  // namespace qim_app_shared::core::kd_sockets
