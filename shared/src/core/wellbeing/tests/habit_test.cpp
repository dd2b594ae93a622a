/*
 * Checks decode_habit, which reads a habit from a record body given as an object or as an array of
 * 17 elements, and habit_member_of_key, which maps a member's name to its position in that array.
 * The cases each alter one valid body, so the altered part decides the outcome.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/wellbeing/tests/body_cases.h"
#include "core/wellbeing/habit.h"

namespace qim_app_shared::core::wellbeing {
namespace {

const std::string kMembers =
    R"("uuid":"h","title":"Walk","question":"Walked?","description":"","colour":"#112233",)"
    R"("colour2":"#445566","colour3":"#778899","icon":"shoe","categories":["c"],"tags":null,"order":7,)"
    R"("time_of_day":"morning","start_date":"2024-01-01","version":3,"created_at_ms":10,)"
    R"("updated_at_ms":11,"deleted":false)";

// Adds the braces itself, so cases that append a member to kMembers have to write their own.
std::string with(const std::string& from, const std::string& to) { return "{" + testing::replaced(kMembers, from, to) + "}"; }

TEST(WellbeingHabit, ObjectAndArrayFormsReadAlike) {
  auto h = decode_habit(testing::live_record("habit", "{" + kMembers + "}"));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->uuid, "h");
  EXPECT_EQ(h->colour3, "#778899");
  EXPECT_EQ(h->categories, std::vector<std::string>{"c"});
  // The body has `tags` as null, which reads as an empty list.
  EXPECT_TRUE(h->tags.empty());
  EXPECT_EQ(h->order, 7);
  EXPECT_EQ(h->start_date, "2024-01-01");
  EXPECT_EQ(h->version, 3);
  EXPECT_EQ(h->updated_at_ms, 11);
  const std::string positional =
      R"(["h","Walk","Walked?","","#112233","#445566","#778899","shoe",["c"],null,7,"morning",)"
      R"("2024-01-01",3,10,11,false])";
  auto p = decode_habit(testing::live_record("habit", positional));
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, *h);
}

TEST(WellbeingHabit, BodyRules) {
  struct Case {
    const char* name;
    std::string body;
    bool ok;
  };
  // colour2 and colour3 may be absent but not null, while icon and categories must be present.
  // Names match by exact case: "Title" alone leaves the title missing, and "TITLE" beside "title"
  // is just an unknown key, whose value may have any type. A repeated key is refused even when
  // both values agree.
  const Case cases[] = {
      {"no colour2 nor colour3", with(R"("colour2":"#445566","colour3":"#778899",)", ""), true},
      {"no icon", with(R"("icon":"shoe",)", ""), false},
      {"categories empty", with(R"("categories":["c"])", R"("categories":[])"), true},
      {"categories with a number", with(R"("categories":["c"])", R"("categories":["a",1])"), false},
      {"categories absent", with(R"("categories":["c"],)", ""), false},
      {"colour2 null", with(R"("colour2":"#445566")", R"("colour2":null)"), false},
      {"order 3.0", with(R"("order":7)", R"("order":3.0)"), false},
      {"order -1", with(R"("order":7)", R"("order":-1)"), true},
      {"version above int64", with(R"("version":3)", R"("version":9223372036854775808)"), false},
      {"description null", with(R"("description":"")", R"("description":null)"), false},
      {"deleted 0", with(R"("deleted":false)", R"("deleted":0)"), false},
      {"deleted as text", with(R"("deleted":false)", R"("deleted":"false")"), false},
      {"unknown key", "{" + kMembers + R"(,"note":[1,{"a":null}]})", true},
      {"title only in other case", with(R"("title":"Walk")", R"("Title":"Walk")"), false},
      {"title in other case beside title", "{" + kMembers + R"(,"TITLE":5})", true},
      {"same key twice, equal values", "{" + kMembers + R"(,"order":7})", false},
      {"sixteen elements",
       R"(["h","Walk","Walked?","","#112233","#445566","#778899","shoe",["c"],null,7,"morning","2024-01-01",3,10,11])",
       false},
      {"number body", "17", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_habit(testing::live_record("habit", c.body)).has_value(), c.ok);
  }
  auto plain = decode_habit(testing::live_record("habit", with(R"("colour2":"#445566","colour3":"#778899",)", "")));
  ASSERT_TRUE(plain);
  // An absent colour becomes an empty string, so a reader of the habit cannot tell it from one
  // sent empty.
  EXPECT_EQ(plain->colour2, "");
  EXPECT_EQ(plain->colour3, "");
}

TEST(WellbeingHabit, DeletedRecordFailsAndKeysMatchExactly) {
  Record r = testing::live_record("habit", "{" + kMembers + "}");
  // The body still says "deleted":false, so the refusal comes from the record's own flag.
  r.deleted = true;
  EXPECT_FALSE(decode_habit(r));
  // Positions count from zero, so `deleted`, the last of the 17 members, is 16. Inserting a member
  // would shift those after it and change the array form.
  EXPECT_EQ(habit_member_of_key("deleted"), 16);
  EXPECT_EQ(habit_member_of_key("colour2"), 5);
  EXPECT_FALSE(habit_member_of_key("Title"));
  // A trailing space is enough to make the key unknown; names are not trimmed.
  EXPECT_FALSE(habit_member_of_key("title "));
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
