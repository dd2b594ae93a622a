/*
 * Checks the reflection record without a dialog or a service: how its uuid is derived, which JSON
 * bodies decode, and which replies become a draft. The helpers build a valid body and record, and
 * the tables change one aspect at a time, so a refusal points at the rule under test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/kdSockets/json_reader.h"
#include "pages/wellbeing/reflection_dialog/reflection.h"
#include "pages/wellbeing/reflection_dialog/reflection_load.h"
#include "pages/wellbeing/reflection_dialog/reflection_requests.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace cw = core::wellbeing;

constexpr const char* kOwner = "00000000-0000-4000-8000-000000000001";
constexpr const char* kDate = "2026-03-05";
// 2026-03-05 12:00 UTC.
constexpr std::int64_t kNoonMs = 1772712000000;

// Fills what a live record needs to pass the checks. The record's version defaults to 3 while the
// body says 2, as the two are separate numbers.
cw::Record live_record(const std::string& body, std::int64_t version = 3) {
  cw::Record r;
  r.kind = "reflection";
  r.uuid = reflection_uuid(kOwner, kDate);
  r.version = version;
  r.revision = "rev";
  r.date = kDate;
  r.body = body;
  return r;
}

// The tail replaces the closing members, which lets a case repeat a key, add one or change the
// version's form.
std::string body_with(const std::string& items, const std::string& tail = R"("complete":true,"version":2)") {
  return R"({"uuid":")" + reflection_uuid(kOwner, kDate) + R"(","date":"2026-03-05","time_zone":"Europe/Berlin",)" +
         R"("items":)" + items + "," + tail + "}";
}

std::string replace_zone(std::string body) {
  auto at = body.find("Europe/Berlin");
  // 13 is the length of "Europe/Berlin"; the body must contain it, since the result of find() is
  // used unchecked.
  return body.replace(at, 13, "Mars/Base");
}

TEST(ReflectionRecord, DerivesItsUuidFromOwnerAndDay) {
  // A fixed value pins the derivation: if it changed, entries stored under the old uuid would be
  // refused on loading.
  EXPECT_EQ(reflection_uuid(kOwner, kDate), "f2a7f569-0cea-5414-9a3e-4976a55426b4");
  // The date goes in as written, so an unpadded form of the same day gives another uuid.
  EXPECT_NE(reflection_uuid(kOwner, "2026-3-5"), reflection_uuid(kOwner, kDate));
}

TEST(ReflectionRecord, DecodesOnlyTheJsonShape) {
  struct Case {
    const char* name;
    std::string body;
    bool deleted;
    int items;  // -1: refused
  };
  // This step checks shape alone. Four items decode here and are refused later by
  // decode_reflection_response, and so is a uuid such as "u" that does not match the record. Null
  // items count as none, while a missing items member is refused.
  const Case cases[] = {
      {"objects", body_with(R"([{"text":"a","why":""},{"text":"b","why":"c","x":1}])"), false, 2},
      {"pairs", body_with(R"([["a","b"]])"), false, 1},
      {"null items", body_with("null"), false, 0},
      {"four items", body_with(R"([["a",""],["b",""],["c",""],["d",""]])"), false, 4},
      {"extra member", body_with("[]", R"("complete":true,"version":2,"mood":{"x":[1]})"), false, 0},
      {"no items", R"({"uuid":"u","date":"d","time_zone":"z","complete":true,"version":2})", false, -1},
      {"version 1.0", body_with("[]", R"("complete":true,"version":1.0)"), false, -1},
      {"pair of one", body_with(R"([["a"]])"), false, -1},
      {"repeated key", body_with("[]", R"("complete":true,"complete":true,"version":2)"), false, -1},
      {"deleted", body_with("[]"), true, -1},
      {"array form", R"(["u","d","z",[],false,0])", false, 0},
      {"array of five", R"(["u","d","z",[],false])", false, -1},
      {"text", R"("x")", false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cw::Record r = live_record(c.body);
    // The deleted case has a body that would decode, so the flag alone causes its refusal.
    r.deleted = c.deleted;
    auto got = decode_reflection(r);
    ASSERT_EQ(got.has_value(), c.items >= 0);
    if (got) { EXPECT_EQ(static_cast<int>(got->items.size()), c.items); }
  }
}

TEST(ReflectionRecord, ChecksTheLoadedRecord) {
  // Starts from a reply that would be accepted and lets the case alter its one record before it is
  // added.
  auto response_with = [](std::function<void(cw::Record&)> edit) {
    cw::WellbeingResponse response;
    response.generation = "g";
    response.server_now_ms = kNoonMs;
    cw::Record r = live_record(body_with(R"([["a","b"],["c",""]])"));
    edit(r);
    response.records.push_back(r);
    return response;
  };
  struct Case {
    const char* name;
    std::function<void(cw::Record&)> edit;
    bool accepted;
  };
  // Version 0 is accepted just as deleted and without a revision; later versions need a revision.
  // The tombstone's body "{}" would not decode, but a deleted record's body is not read.
  const Case cases[] = {
      {"live", [](cw::Record&) {}, true},
      {"other kind", [](cw::Record& r) { r.kind = "habit"; }, false},
      {"other uuid", [](cw::Record& r) { r.uuid = reflection_uuid(kOwner, "2026-03-06"); }, false},
      {"other date", [](cw::Record& r) { r.date = "2026-03-06"; }, false},
      {"parent", [](cw::Record& r) { r.parent_uuid = "p"; }, false},
      {"negative version", [](cw::Record& r) { r.version = -1; }, false},
      {"version 0 live", [](cw::Record& r) { r.version = 0; r.revision.clear(); }, false},
      {"version 0 deleted with revision", [](cw::Record& r) { r.version = 0; r.deleted = true; }, false},
      {"never written", [](cw::Record& r) { r.version = 0; r.deleted = true; r.revision.clear(); }, true},
      {"live without revision", [](cw::Record& r) { r.revision.clear(); }, false},
      {"tombstone", [](cw::Record& r) { r.deleted = true; r.body = "{}"; }, true},
      {"four items", [](cw::Record& r) { r.body = body_with(R"([["a",""],["b",""],["c",""],["d",""]])"); }, false},
      {"bad zone", [](cw::Record& r) { r.body = replace_zone(r.body); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = decode_reflection_response(kOwner, "g", kDate, "Asia/Tokyo", response_with(c.edit));
    ASSERT_EQ(got.has_value(), c.accepted) << (got ? "" : got.error());
    if (!got) {
      EXPECT_EQ(got.error(), "219910");
      continue;
    }
    // The live record has two items and the deleted ones none, yet the accepted drafts all end
    // with three.
    EXPECT_EQ(got->reflection.items.size(), 3u);
    EXPECT_EQ(got->server_time_ms, kNoonMs);
  }

  auto two = response_with([](cw::Record&) {});
  // The second record is an exact copy of the valid first, so the count alone is what gets
  // refused.
  two.records.push_back(two.records.front());
  EXPECT_EQ(decode_reflection_response(kOwner, "g", kDate, "UTC", two).error(), "219910");
  auto none = response_with([](cw::Record&) {});
  none.records.clear();
  EXPECT_FALSE(decode_reflection_response(kOwner, "g", kDate, "UTC", none));
  EXPECT_FALSE(decode_reflection_response(kOwner, "other", kDate, "UTC", response_with([](cw::Record&) {})));

  auto fresh = decode_reflection_response(
      kOwner, "g", kDate, "Asia/Tokyo",
      response_with([](cw::Record& r) { r.version = 0; r.deleted = true; r.revision.clear(); }));
  ASSERT_TRUE(fresh);
  // The body still names Europe/Berlin and two items. Getting Asia/Tokyo and three empty items
  // shows that the body was ignored and the fallback zone used.
  EXPECT_EQ(fresh->reflection, (Reflection{reflection_uuid(kOwner, kDate), kDate, "Asia/Tokyo",
                                           std::vector<ReflectionItem>(3), false, 0}));
  EXPECT_FALSE(fresh->exists);
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
