#include "core/kdSockets/outside_json.h"

#include <gtest/gtest.h>

#include <string>

#include "core/kdSockets/json_reader.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

std::string nested(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(OutsideJson, NestingStopsWhereTheStrictReaderStops) {
  struct Case {
    const char* name;
    std::string text;
    bool read;
  };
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
    EXPECT_EQ(strict.skip_value() && strict.expect_end(), c.read) << "both readers agree";
  }
}

TEST(OutsideJson, TheCallersCallbackStillSeesEveryEvent) {
  int keys = 0;
  const auto value = parse_outside_json(R"({"a":{"b":1},"c":[2]})", [&](int, nlohmann::json::parse_event_t event,
                                                                          nlohmann::json&) {
    if (event == nlohmann::json::parse_event_t::key) ++keys;
    return true;
  });
  EXPECT_EQ(keys, 3);
  EXPECT_EQ(value.at("a").at("b"), 1);
}

}  // namespace
}  // namespace qim_app_shared::core::kd_sockets
