/*
 * Checks how the body of a settings record is decoded, either as a JSON object with named members
 * or as an array in fixed order, and when the model yields settings at all. The helpers assemble
 * the body as raw text, so a case can carry a number spelling or a gap that typed values could not
 * express. settings_record wraps that text for decode_wellbeing_settings, while the last test
 * reaches such a record through the cache model. The tests share nothing but two constant JSON
 * fragments.
 */
#include <gtest/gtest.h>

#include "core/wellbeing/wellbeing_settings.h"

namespace qim_app_shared::core::wellbeing {
namespace {

const std::string kQuiet = R"({"start":"22:00","end":"07:00","enabled":true})";
const std::string kReminder = R"({"uuid":"r1","time":"21:00","weekdays":[1,5],"enabled":true})";

// Takes the members without braces, so a case can append more text to base_members() before the
// object is closed.
std::string settings_object(const std::string& members) {
  return "{" + members + "}";
}

// Every required member; each case adds, drops or replaces one.
std::string base_members(const std::string& week_start = "1", const std::string& version = "3") {
  // Both numbers are pasted in as unquoted text, which lets a case send 1.0 or 1e2 exactly as
  // spelled. The reminder is left out because the object form reads without it.
  return R"("time_zone":"Europe/Paris","week_start":)" + week_start + R"(,"categories":null,"habit_order":null,)" +
         R"("quiet_hours":)" + kQuiet + R"(,"view":"today","notification_privacy":"full","version":)" + version;
}

// The record's own version stays 3 whatever version the body states.
Record settings_record(std::string body, bool deleted = false) {
  return Record{"settings", "s1", 3, std::string(64, 'e'), deleted, "", "", std::move(body)};
}

TEST(WellbeingSettings, DecodesEachBodyOrRefusesItWhole) {
  struct Case {
    const char* name;
    std::string body;
    bool reads;
  };
  // Number cases turn on spelling and range: 1.0 and 1e2 are whole in value yet refused, and 2^63
  // is one past the largest signed 64-bit value. A week_start of -2 reads, so the decoder sets no
  // calendar range. An array needs exactly nine elements, with the reminder eighth and the version
  // last; an unknown member is tolerated in an object, but a tenth element is not.
  const Case cases[] = {
      {"null lists, no reminder", settings_object(base_members()), true},
      {"missing habit_order",
       R"({"time_zone":"","week_start":1,"categories":null,"quiet_hours":)" + kQuiet +
           R"(,"view":"","notification_privacy":"","version":0})",
       false},
      {"week_start 1.0", settings_object(base_members("1.0")), false},
      {"version 1e2", settings_object(base_members("1", "1e2")), false},
      {"version 2^63", settings_object(base_members("1", "9223372036854775808")), false},
      {"version 2^63-1", settings_object(base_members("1", "9223372036854775807")), true},
      {"week_start -2", settings_object(base_members("-2")), true},
      {"unknown member of any value", settings_object(base_members() + R"(,"extra":[1,{"x":null}])"), true},
      {"reminder with null weekdays",
       settings_object(base_members() + R"(,"reflection_reminder":{"uuid":"r","time":"t","weekdays":null,"enabled":false})"),
       true},
      {"reminder without weekdays",
       settings_object(base_members() + R"(,"reflection_reminder":{"uuid":"r","time":"t","enabled":false})"), false},
      {"category without colour",
       R"({"time_zone":"UTC","week_start":1,"categories":[{"uuid":"c","title":"t"}],"habit_order":[],"quiet_hours":)" +
           kQuiet + R"(,"view":"","notification_privacy":"","version":0})",
       false},
      {"quiet hours as null", R"({"time_zone":"UTC","week_start":1,"categories":null,"habit_order":null,)"
                              R"("quiet_hours":null,"view":"","notification_privacy":"","version":0})",
       false},
      {"nine elements", R"(["UTC",7,[],["h1"],)" + kQuiet + R"(,"week","none",)" + kReminder + ",5]", true},
      {"eight elements", R"(["UTC",7,[],["h1"],)" + kQuiet + R"(,"week","none",)" + kReminder + "]", false},
      {"ten elements", R"(["UTC",7,[],["h1"],)" + kQuiet + R"(,"week","none",)" + kReminder + ",5,6]", false},
      {"a string", R"("settings")", false},
      {"null", "null", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_wellbeing_settings(settings_record(c.body)).has_value(), c.reads);
  }
}

TEST(WellbeingSettings, ReadsTheValuesInBothForms) {
  auto object = decode_wellbeing_settings(settings_record(settings_object(base_members())));
  // The assertion ends the test on a refused body, before the empty optional would be
  // dereferenced.
  ASSERT_TRUE(object);
  EXPECT_EQ(object->time_zone, "Europe/Paris");
  EXPECT_TRUE(object->categories.empty());
  EXPECT_TRUE(object->habit_order.empty());
  EXPECT_FALSE(object->reflection_reminder);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(object->quiet_hours, (QuietHours{"22:00", "07:00", true}));
  EXPECT_EQ(object->version, 3);

  auto array = decode_wellbeing_settings(settings_record(R"(["UTC",7,[],["h1"],)" + kQuiet + R"(,"week","none",)" +
                                                         kReminder + ",5]"));
  ASSERT_TRUE(array);
  EXPECT_EQ(array->week_start, 7);
  EXPECT_EQ(array->habit_order, std::vector<std::string>{"h1"});
  EXPECT_EQ(array->view, "week");
  EXPECT_EQ(array->notification_privacy, "none");
  ASSERT_TRUE(array->reflection_reminder);
  EXPECT_EQ(array->reflection_reminder->weekdays, (std::vector<std::int64_t>{1, 5}));
  // The body says 5 and the record 3, so this shows that the version comes from the body.
  EXPECT_EQ(array->version, 5);
}

TEST(WellbeingSettings, TheModelHasSettingsOnlyThroughALiveRecordItNames) {
  WellbeingCache model = wellbeing_model_new();
  const std::string body = settings_object(base_members());
  model.records.edit()[{"settings", "s1"}] = settings_record(body);
  EXPECT_FALSE(model_settings(model)) << "no settings_uuid";
  // The record for s1 is still stored here, so a stored record does not count unless settings_uuid
  // names it.
  model.settings_uuid = "s2";
  EXPECT_FALSE(model_settings(model)) << "a uuid without a record";
  model.settings_uuid = "s1";
  EXPECT_TRUE(model_settings(model));
  // Replaces the record under the same key with the same readable body, leaving the deleted flag
  // as the one difference.
  model.records.edit()[{"settings", "s1"}] = settings_record(body, true);
  EXPECT_FALSE(model_settings(model)) << "a deleted record";
  EXPECT_FALSE(decode_wellbeing_settings(settings_record(body, true)));
  // The lookup treats a deleted record as absent although its key is still in the map.
  EXPECT_EQ(find_live_record(model.records.get(), "settings", "s1"), nullptr);
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
