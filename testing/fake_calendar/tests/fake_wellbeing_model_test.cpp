#include "testing/fake_calendar/fake_wellbeing_model.h"

#include <gtest/gtest.h>

namespace tavik::testing {
namespace {

const std::string kGeneration = "11111111-1111-4111-8111-111111111111";
const std::string kOwner = "11111111-1111-4111-8111-111111111111";
const std::string kHabit = "22222222-2222-4222-8222-222222222222";
const std::string kPut = "HAPI_PutWellbeingHabitLog";
const std::string kDelete = "HAPI_DeleteWellbeingHabitLog";

std::string put_payload(const std::string& entry_uuid, const std::string& date, std::int64_t expected) {
  return R"({"action":"put","entry":{"uuid":")" + entry_uuid + R"(","habit_uuid":")" + kHabit +
         R"(","kind":"day","date":")" + date + R"(","value":"1"},"expected_habit_version":1,"expected_version":)" +
         std::to_string(expected) + R"(,"habit_uuid":")" + kHabit + R"("})";
}

bool is_hex64(const std::string& s) {
  return s.size() == 64 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(FakeWellbeingModel, DerivesEntryIdsByName) {
  EXPECT_EQ(FakeWellbeingModel::derive_entry_uuid(kOwner, "day", kHabit, "2024-03-05"),
            "5fc0580d-b4d8-5d98-98e9-e727d7a97941");
}

TEST(FakeWellbeingModel, ChecksLogWritesAgainstHabitIdAndVersion) {
  FakeWellbeingModel model(kGeneration);
  model.put_habit(kHabit, 1, "2024-01-01", "{}");
  const std::string day = FakeWellbeingModel::derive_entry_uuid(kOwner, "day", kHabit, "2024-03-05");
  std::vector<FakeRecord> changed;
  auto put = [&](const std::string& payload, const std::string& op = kPut) {
    return model.apply_habit_log(kOwner, op, "op", payload, changed);
  };

  auto first = put(put_payload(day, "2024-03-05", 0));
  EXPECT_EQ(first.status, "applied");
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].version, 1);
  EXPECT_TRUE(is_hex64(changed[0].revision));
  EXPECT_EQ(changed[0].parent_uuid, kHabit);

  struct Case {
    const char* name;
    std::string payload;
    const char* status;
    const char* code;
  };
  const Case refused[] = {
      {"stale expected version", put_payload(day, "2024-03-05", 0), "conflict", kFakeVersionConflict},
      {"id not derived for the date", put_payload(day, "2024-03-06", 0), "validation", kFakeInvalidWrite},
      {"unknown habit",
       R"({"action":"put","entry":{},"expected_version":0,"habit_uuid":"33333333-3333-4333-8333-333333333333"})",
       "validation", kFakeHabitGone},
      {"not an object", "[]", "validation", kFakeInvalidWrite},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    auto got = put(c.payload);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.code, c.code);
  }
  ASSERT_EQ(changed.size(), 1u);

  auto second = put(put_payload(day, "2024-03-05", 1));
  EXPECT_EQ(second.status, "applied");
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[1].version, 2);
  EXPECT_NE(changed[1].revision, changed[0].revision);

  const std::string remove = R"({"action":"delete","entry_uuid":")" + day +
                             R"(","expected_version":2,"habit_uuid":")" + kHabit + R"("})";
  EXPECT_EQ(put(remove, kDelete).status, "applied");
  EXPECT_TRUE(model.find(day)->deleted);
  EXPECT_EQ(put(remove, kDelete).code, kFakeHabitGone);  // nothing live to delete any more
}

TEST(FakeWellbeingModel, ReceiptsAndGenerations) {
  FakeWellbeingModel model(kGeneration);
  const std::string before = model.receipt();
  const std::string a = model.next_receipt();
  const std::string b = model.next_receipt();
  EXPECT_TRUE(is_hex64(before) && is_hex64(a) && is_hex64(b));
  EXPECT_NE(a, before);
  EXPECT_NE(a, b);
  model.put_habit(kHabit, 1, "2024-01-01", "{}");
  model.roll_over("99999999-9999-4999-8999-999999999999");
  EXPECT_EQ(model.generation(), "99999999-9999-4999-8999-999999999999");
  EXPECT_TRUE(model.find(kHabit));
}

}  // namespace
}  // namespace tavik::testing
