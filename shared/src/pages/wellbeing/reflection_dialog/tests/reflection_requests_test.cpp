/*
 * Checks build_reflection_request by editing one valid draft and looking at whether a request
 * comes back and what its JSON holds. loaded() supplies the draft with a fixed clock, so the date
 * checks don't depend on the day the tests run. The first test goes through accepted and refused
 * edits in a table; the second follows a single draft from a put to a delete.
 */
#include "pages/wellbeing/reflection_dialog/reflection_requests.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/kdSockets/json_reader.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

// 2026-03-05 23:30 UTC: already 2026-03-06 in Berlin, still the 5th in UTC.
constexpr std::int64_t kLateEveningMs = 1772753400000;

// The reflection's own version is 4 while base_version is 7, so a payload that mixed up the two
// would show in the exact comparison further down.
ReflectionDraft loaded() {
  ReflectionDraft d;
  d.reflection = {"u", "2026-03-05", "UTC", {{"a", ""}, {"b", "why"}, {"c", ""}}, true, 4};
  d.revision = "rev";
  d.base_version = 7;
  d.server_time_ms = kLateEveningMs;
  d.exists = true;
  return d;
}

// Each value has to be skipped before the next key can be read. The loop stops both when next_key
// fails and when it yields no key, so broken JSON gives a short list instead of an endless loop.
std::vector<std::string> top_keys(const std::string& json) {
  core::kd_sockets::JsonReader r(json);
  std::vector<std::string> keys;
  EXPECT_TRUE(r.begin_object());
  for (;;) {
    auto key = r.next_key();
    if (!key || !*key) break;
    keys.push_back(**key);
    EXPECT_TRUE(r.skip_value());
  }
  return keys;
}

TEST(ReflectionRequests, RefusesWhatCannotBeSaved) {
  struct Case {
    const char* name;
    std::function<void(ReflectionDraft&)> edit;
    bool accepted;
  };
  const Case cases[] = {
      {"loaded", [](ReflectionDraft&) {}, true},
      {"date without zeros", [](ReflectionDraft& d) { d.reflection.date = "2026-3-05"; }, false},
      {"unknown zone", [](ReflectionDraft& d) { d.reflection.time_zone = "Mars/Base"; }, false},
      {"tomorrow", [](ReflectionDraft& d) { d.reflection.date = "2026-03-06"; }, false},
      {"tomorrow already begun there",
       [](ReflectionDraft& d) { d.reflection.date = "2026-03-06"; d.reflection.time_zone = "Europe/Berlin"; }, true},
      {"two items", [](ReflectionDraft& d) { d.reflection.items.pop_back(); }, false},
      {"4000 chars", [](ReflectionDraft& d) { d.reflection.items[0].text = std::string(4000, 'x'); }, true},
      {"4001 chars", [](ReflectionDraft& d) { d.reflection.items[0].why = std::string(4001, 'x'); }, false},
      {"NUL", [](ReflectionDraft& d) { d.reflection.items[1].why = std::string("a\0", 2); }, false},
      {"complete with blank", [](ReflectionDraft& d) { d.reflection.items[2].text = " \u3000"; }, false},
      {"draft with blank",
       [](ReflectionDraft& d) { d.reflection.items[2].text = " "; d.reflection.complete = false; }, true},
      {"clock out of range", [](ReflectionDraft& d) { d.server_time_ms = INT64_MAX; }, false},
      {"delete live", [](ReflectionDraft& d) { d.remove = true; }, true},
      {"delete never written",
       [](ReflectionDraft& d) { d.remove = true; d.exists = false; d.base_version = 0; }, false},
      {"delete tombstone", [](ReflectionDraft& d) { d.remove = true; d.exists = false; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a fresh draft, so one edit can't affect the next.
    ReflectionDraft d = loaded();
    c.edit(d);
    EXPECT_EQ(build_reflection_request(d, "g").has_value(), c.accepted);
  }
}

TEST(ReflectionRequests, WritesTheExpectedVersionAndTrimsEmptyTail) {
  ReflectionDraft d = loaded();
  d.reflection.complete = false;
  // Only the empty items after the last filled one are dropped. The empty first item stays, which
  // keeps "b" in second place: three items go in and two are written.
  d.reflection.items = {{"", ""}, {"b", ""}, {"", ""}};
  auto put = build_reflection_request(d, "g");
  ASSERT_TRUE(put);
  EXPECT_EQ(put->api, "HAPI_PutMyThreeGoodThings");
  EXPECT_EQ(put->payload_json,
            R"({"expected_revision":"rev","expected_version":7,"reflection":{"complete":false,"date":"2026-03-05",)"
            R"("items":[{"text":"","why":""},{"text":"b","why":""}],"time_zone":"UTC","uuid":"u","version":4}})");

  d.reflection.items = std::vector<ReflectionItem>(3);
  EXPECT_NE(build_reflection_request(d, "g")->payload_json.find(R"("items":[])"), std::string::npos);

  d.remove = true;
  auto del = build_reflection_request(d, "g");
  ASSERT_TRUE(del);
  EXPECT_EQ(del->api, "HAPI_DeleteMyThreeGoodThings");
  // A delete names the day and the state it expects to find, and carries no reflection body.
  EXPECT_EQ(top_keys(del->payload_json), (std::vector<std::string>{"date", "expected_revision", "expected_version"}));
  // Both requests come from the same draft and the same "g", yet each must have its own operation
  // uuid.
  EXPECT_NE(del->operation_uuid, put->operation_uuid);
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
