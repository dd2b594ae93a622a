/*
 * Checks which JSON forms the readers for categories, quiet hours, reminders and weekday lists
 * accept. One table runs the cases for all of them through a shared helper, and a last step
 * compares the keyed and positional forms of a category.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/wellbeing/reminder.h"
#include "core/wellbeing/settings_records.h"

namespace qim_app_shared::core::wellbeing {
namespace {

// T is deduced from the decoder passed in, and the text counts as read only if nothing is left
// over after the value.
template <class T>
bool reads(qim::Result<T> (*decode)(kd_sockets::JsonReader&), const std::string& text) {
  kd_sockets::JsonReader r(text);
  return decode(r).has_value() && r.expect_end().has_value();
}

TEST(WellbeingSettingsRecords, ReaderRules) {
  struct Case {
    const char* name;
    bool (*reads)(const std::string&);
    std::string text;
    bool ok;
  };
  // The wrappers hide the differing result types, so all readers fit the one function pointer type
  // in the table.
  auto categories = [](const std::string& t) { return reads(read_category_list, t); };
  auto quiet = [](const std::string& t) { return reads(read_quiet_hours, t); };
  auto reminder = [](const std::string& t) { return reads(read_reminder, t); };
  auto weekdays = [](const std::string& t) { return reads(read_weekday_list, t); };
  // Null stands for an empty list but not for quiet hours. A reminder may have null weekdays, yet
  // the member itself must be present. Arrays need their exact length: three values for a
  // category, four for a reminder. Weekdays are read as plain int64 values, so the lowest one
  // passes and one above the highest fails.
  const Case cases[] = {
      {"categories null", categories, "null", true},
      {"categories empty", categories, "[]", true},
      {"category of three strings", categories, R"([["u","Health","#0f0"]])", true},
      {"category of two strings", categories, R"([["u","Health"]])", false},
      {"category of four strings", categories, R"([["u","Health","#0f0","x"]])", false},
      {"categories as object", categories, R"({"uuid":"u","title":"t","colour":"c"})", false},
      {"category key twice, equal values", categories, R"([{"uuid":"u","uuid":"u","title":"t","colour":"c"}])", false},
      {"quiet hours without enabled", quiet, R"({"start":"22:00","end":"07:00"})", false},
      {"quiet hours extra member", quiet, R"({"start":"22:00","end":"07:00","enabled":true,"x":[1]})", true},
      {"quiet hours enabled as text", quiet, R"({"start":"22:00","end":"07:00","enabled":"true"})", false},
      {"quiet hours null", quiet, "null", false},
      {"reminder weekdays null", reminder, R"({"uuid":"u","time":"08:00","weekdays":null,"enabled":true})", true},
      {"reminder without weekdays", reminder, R"({"uuid":"u","time":"08:00","enabled":true})", false},
      {"reminder weekdays fraction", reminder, R"({"uuid":"u","time":"08:00","weekdays":[1.5],"enabled":true})",
       false},
      {"reminder of four values", reminder, R"(["u","08:00",[1,2],false])", true},
      {"reminder of five values", reminder, R"(["u","08:00",[1,2],false,1])", false},
      {"weekdays above int64", weekdays, "[9223372036854775808]", false},
      {"weekdays negative", weekdays, "[-9223372036854775808]", true},
      {"weekdays as text", weekdays, R"("1,2")", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.reads(c.text), c.ok);
  }
  kd_sockets::JsonReader positional(R"([["u","Health","#0f0"]])");
  // The members are listed in reverse order to show that they are found by name, not by place.
  kd_sockets::JsonReader keyed(R"([{"colour":"#0f0","title":"Health","uuid":"u"}])");
  auto a = read_category_list(positional);
  auto b = read_category_list(keyed);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(*a, (std::vector<Category>{{"u", "Health", "#0f0"}}));
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
