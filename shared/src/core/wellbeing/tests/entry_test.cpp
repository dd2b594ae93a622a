/*
 * Checks decode_entry, which turns a record's JSON body into an entry. A body may be an object
 * with named members or an array of exactly 17 elements in fixed order, and both must give equal
 * entries. The cases start from one valid body and change a single thing, so a refusal can be put
 * down to that change.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/wellbeing/tests/body_cases.h"
#include "core/wellbeing/entry.h"

namespace qim_app_shared::core::wellbeing {
namespace {

// Every member but `boolean`, which each case adds or leaves out.
const std::string kMembers =
    R"("uuid":"e","habit_uuid":"h","kind":"day","date":"2024-03-05","value":"1","checked":["a"],)"
    R"("status":"done","reporting_complete":true,"note":"n","occurred_at_ms":5,"session_uuid":"s",)"
    R"("source":"desk","version":2,"created_at_ms":3,"updated_at_ms":4,"deleted":false)";

// Returns the members without braces, so the caller adds them. To leave a member out, `from` must
// include its comma, or the body would fail as broken JSON instead of for the missing member.
std::string with(const std::string& from, const std::string& to) { return testing::replaced(kMembers, from, to); }

TEST(WellbeingEntry, ReadsEveryMember) {
  auto e = decode_entry(testing::live_record("entry", "{" + kMembers + R"(,"boolean":true})"));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->uuid, "e");
  EXPECT_EQ(e->habit_uuid, "h");
  EXPECT_EQ(e->date, "2024-03-05");
  EXPECT_EQ(e->boolean, std::optional<bool>(true));
  EXPECT_EQ(e->checked, std::vector<std::string>{"a"});
  EXPECT_TRUE(e->reporting_complete);
  EXPECT_EQ(e->occurred_at_ms, 5);
  EXPECT_EQ(e->version, 2);
  EXPECT_EQ(e->created_at_ms, 3);
  EXPECT_EQ(e->updated_at_ms, 4);
  EXPECT_EQ(e->source, "desk");
  EXPECT_EQ(e->session_uuid, "s");

  // `boolean` sits sixth here, between value and checked, whereas the object form above has it
  // last; named members may come in any order.
  const std::string positional =
      R"(["e","h","day","2024-03-05","1",true,["a"],"done",true,"n",5,"s","desk",2,3,4,false])";
  auto p = decode_entry(testing::live_record("entry", positional));
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, *e);
}

TEST(WellbeingEntry, BodyRules) {
  struct Case {
    const char* name;
    std::string body;
    bool ok;
  };
  // Null and absent are judged per member: `boolean` may be either, `checked` may be null but not
  // absent, and `note` may be empty but not null. Integers must be written as such, so 3.0 and 1e3
  // fail although they are whole, and 9223372036854775808 is one above the int64 maximum.
  const Case cases[] = {
      {"boolean null", "{" + kMembers + R"(,"boolean":null})", true},
      {"boolean absent", "{" + kMembers + "}", true},
      {"boolean as 1", "{" + kMembers + R"(,"boolean":1})", false},
      {"checked null", "{" + with(R"("checked":["a"])", R"("checked":null)") + "}", true},
      {"checked absent", "{" + with(R"("checked":["a"],)", "") + "}", false},
      {"checked holds a number", "{" + with(R"("checked":["a"])", R"("checked":["a",1])") + "}", false},
      {"note null", "{" + with(R"("note":"n")", R"("note":null)") + "}", false},
      {"note empty", "{" + with(R"("note":"n")", R"("note":"")") + "}", true},
      {"version 3.0", "{" + with(R"("version":2)", R"("version":3.0)") + "}", false},
      {"version 1e3", "{" + with(R"("version":2)", R"("version":1e3)") + "}", false},
      {"version above int64", "{" + with(R"("version":2)", R"("version":9223372036854775808)") + "}", false},
      {"version -1", "{" + with(R"("version":2)", R"("version":-1)") + "}", true},
      {"deleted as text", "{" + with(R"("deleted":false)", R"("deleted":"false")") + "}", false},
      {"unknown key of any type", "{" + kMembers + R"(,"later":{"x":[1,null]}})", true},
      {"uuid twice, equal values", "{" + kMembers + R"(,"uuid":"e"})", false},
      {"member name in other case", "{" + with(R"("uuid":"e")", R"("UUID":"e")") + "}", false},
      {"sixteen elements",
       R"(["e","h","day","2024-03-05","1",null,["a"],"done",true,"n",5,"s","desk",2,3,4])", false},
      {"eighteen elements",
       R"(["e","h","day","2024-03-05","1",null,["a"],"done",true,"n",5,"s","desk",2,3,4,false,0])", false},
      {"string body", R"("entry")", false},
      {"null body", "null", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_entry(testing::live_record("entry", c.body)).has_value(), c.ok);
  }
  // Both forms have to leave `boolean` unset, which is different from false.
  auto absent = decode_entry(testing::live_record("entry", "{" + kMembers + "}"));
  auto null = decode_entry(testing::live_record("entry", "{" + kMembers + R"(,"boolean":null})"));
  ASSERT_TRUE(absent && null);
  EXPECT_EQ(*absent, *null);
  EXPECT_FALSE(absent->boolean.has_value());
}

TEST(WellbeingEntry, DeletedRecordFailsWhateverItsBody) {
  Record r = testing::live_record("entry", "{" + kMembers + "}");
  // Decoding once before the flag is set shows that the flag alone causes the failure; the body
  // itself still says it is not deleted.
  ASSERT_TRUE(decode_entry(r));
  r.deleted = true;
  EXPECT_FALSE(decode_entry(r));
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
