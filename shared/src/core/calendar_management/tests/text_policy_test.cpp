/*
 * Feeds hand-built calendar rows to the row readers and compares what comes back, so neither a
 * service nor a store is needed. Stored policy texts are read into the two switches, each switch
 * combination is written as JSON and read again, and the primary flag and owner label are read
 * from their own columns.
 */
#include <gtest/gtest.h>

#include "core/calendar_management/calendar_row_readers.h"
#include "core/calendar_management/text_policy.h"

namespace qim_app_shared::core::calendar_management {
namespace {

// The row has 23 empty columns, so index 14 exists and the stored text alone decides the result.
horlane::CalendarRow row_with_policy(std::string policy) {
  horlane::CalendarRow row(23);
  row[14] = std::move(policy);
  return row;
}

TEST(CalendarTextPolicy, StoredFormsReadIntoTheTwoSwitches) {
  struct Case {
    const char* stored;
    CalendarTextPolicy want;
  };
  // Expected pairs are {allow_all_scripts, allow_emoji}. An empty script list means Latin only,
  // while a blank script string says nothing and keeps the default true.
  const Case cases[] = {
      {"", {true, false}},
      {"   ", {true, false}},
      {"not json", {true, false}},
      {"\" LATIN_WITH_EMOJI \"", {false, true}},
      {"\"no_such_shortcut\"", {true, false}},
      {R"({"shortcut":"all_scripts_with_emoji","allow_emoji":false})", {true, false}},
      {R"({"allow_all_scripts":true,"allowed_scripts":"latin_only"})", {false, false}},
      {R"({"allowed_scripts":["latin","ALL"]})", {true, false}},
      {R"({"allowed_scripts":[]})", {false, false}},
      {R"({"allowed_scripts":"  "})", {true, false}},
      {R"({"allow_emoji":true})", {true, true}},
      {R"({"shortcut":"latin_plus_emoji"})", {false, true}},
      {R"({"shortcut":7,"allow_all_scripts":false})", {false, false}},
      {R"({"all_fields_policy":"latin_no_emoji","other":1})", {false, false}},
      {R"({"all_fields_policy":{"allow_emoji":true,"allowed_scripts":"latin_only"}})", {false, true}},
      {"[1,2]", {true, false}},
      {"true", {true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(parse_calendar_text_policy(row_with_policy(c.stored)), c.want);
  }
  // Fourteen columns end at index 13, so the policy column is missing. Every column holds a valid
  // shortcut, so a read from the wrong column would give {false, true} instead of the defaults.
  EXPECT_EQ(parse_calendar_text_policy(horlane::CalendarRow(14, "\"latin_with_emoji\"")), CalendarTextPolicy{});
}

TEST(CalendarTextPolicy, EveryCombinationRoundTripsThroughTheWrittenJson) {
  for (const bool all : {false, true}) {
    for (const bool emoji : {false, true}) {
      const CalendarTextPolicy policy{all, emoji};
      const std::string json = calendar_text_policy_json(policy);
      SCOPED_TRACE(json);
      EXPECT_EQ(json.find(' '), std::string::npos);
      EXPECT_LT(json.find("allow_emoji"), json.find("allowed_scripts"));
      EXPECT_EQ(parse_calendar_text_policy(row_with_policy(json)), policy);
    }
  }
}

TEST(CalendarRowReaders, PrimaryFlagAndOwnerLabel) {
  struct Primary {
    const char* flag;
    bool want;
  };
  for (const Primary& c : {Primary{" YES ", true}, Primary{"true", true}, Primary{"1", true}, Primary{"y", false},
                           Primary{"on", false}, Primary{"2", false}}) {
    SCOPED_TRACE(c.flag);
    horlane::CalendarRow row(9);
    row[8] = c.flag;
    EXPECT_EQ(calendar_row_is_primary(row), c.want);
  }
  // Eight columns end at index 7, so the flag column 8 is missing although the others all hold
  // "1".
  EXPECT_FALSE(calendar_row_is_primary(horlane::CalendarRow(8, "1")));

  struct Owner {
    horlane::CalendarRow row;
    const char* want;
  };
  horlane::CalendarRow group(23);
  group[3] = "Group";
  group[4] = " team-7 ";
  horlane::CalendarRow named = group;
  named[22] = "Ada";
  horlane::CalendarRow nobody(23);
  nobody[3] = "group";
  // A name in column 22 wins over the id in column 4, which is shown trimmed. With neither, the
  // kind in column 3 is left out as well.
  for (const Owner& c : {Owner{group, "team-7 [Group]"}, Owner{named, "Ada [Group]"}, Owner{nobody, "Unknown owner"},
                         Owner{{}, "Unknown owner"}}) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(calendar_owner_label(c.row), c.want);
  }
}

}  // namespace
}  // namespace qim_app_shared::core::calendar_management
