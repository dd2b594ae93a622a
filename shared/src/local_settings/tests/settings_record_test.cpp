/*
 * Pins the settings record as text and the choice of a starting language. The record tests compare
 * exact bytes on writing, then feed stored strings to the reader and check either the resulting
 * settings or the error message with its position. Expected settings start from the defaults and
 * name only what differs, so a changed default shifts several cases at once. The language test
 * runs on tag lists alone, without touching storage or the environment.
 */
#include <gtest/gtest.h>

#include "local_settings/preferred_language.h"
#include "local_settings/settings_record.h"

namespace qim_app_shared::local_settings {
namespace {

// Takes a plain function pointer, so only lambdas without captures fit; each case gets the
// defaults plus its own change.
LocalSettings with(void (*change)(LocalSettings&)) {
  LocalSettings s;
  change(s);
  return s;
}

TEST(SettingsRecord, WritesCompactJsonInFieldOrder) {
  LocalSettings s;
  s.notification_vibrate = false;
  s.language = Language::nb;
  s.theme = ThemeChoice::super_pink;
  s.last_viewed_page = LastViewedPage::wellbeing;
  // Compared byte for byte, so a reordered field or an added space fails here. The raw literals
  // join into one string.
  const std::string want =
      R"({"auto_manage_reminders":true,"notification_sound":true,"notification_vibrate":false,)"
      R"("alarm_style_reminders":true,"language":"nb","theme":"super_pink",)"
      R"("calendar_zoom_enabled":true,"double_tap_create_event":true,"long_tap_create_event":true,)"
      R"("last_viewed_page":"wellbeing"})";
  EXPECT_EQ(write_settings_record(s), want);
  EXPECT_EQ(read_settings_record(want).value(), s);
}

TEST(SettingsRecord, ReadsStoredRecords) {
  struct Case {
    const char* record;
    LocalSettings want;
  };
  // Unknown enumeration strings fall back silently: "FR" is not "fr", and "no" is not accepted
  // here although it is a valid language tag. Absent fields keep their defaults, and the unknown
  // key "extra" is skipped with its nested value.
  const Case cases[] = {
      {"{}", LocalSettings{}},
      {R"({"language":"FR"})", LocalSettings{}},
      {R"({"language":"no"})", LocalSettings{}},
      {R"({"language":"english"})", LocalSettings{}},
      {R"({"language":"fr"})", with([](LocalSettings& s) { s.language = Language::fr; })},
      {R"({"theme":"midnight","last_viewed_page":"inbox"})", LocalSettings{}},
      {" {\n\t\"notification_sound\" : false ,\r\n \"extra\": [1, {\"a\": null}] } \n",
       with([](LocalSettings& s) { s.notification_sound = false; })},
      {R"({"language":"de","last_viewed_page":"calendar_week","long_tap_create_event":false})",
       with([](LocalSettings& s) {
         s.language = Language::de;
         s.last_viewed_page = LastViewedPage::calendar_week;
         s.long_tap_create_event = false;
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    auto read = read_settings_record(c.record);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, c.want);
  }
}

TEST(SettingsRecord, RefusesBrokenRecordsSayingWhere) {
  struct Case {
    const char* record;
    const char* message;
  };
  // The position is that of the offending value's first character. In the second case the brace,
  // the quoted 18-letter key and the colon fill columns 1 to 22, so the value starts at 23. A
  // repeated key is refused even when both values agree.
  const Case cases[] = {
      {"{\"theme\":\"classic_dark\",\n \"theme\":\"classic_dark\"}",
       "duplicate field `theme` at line 2 column 10"},
      {R"({"notification_sound":"yes"})", "invalid type: string, expected a boolean at line 1 column 23"},
      {R"({"calendar_zoom_enabled":1})", "invalid type: number, expected a boolean at line 1 column 26"},
      {R"({"language":null})", "invalid type: null, expected a string at line 1 column 13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    auto read = read_settings_record(c.record);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, c.message);
  }
  // A switch whose value starts like a literal but is none: found by fuzzing,
  // once an abort.
  for (const char* broken : {"{} x", "", "[]", "{\"language\":\"en\"", "{\"a\":tru}",
                             "{\"notification_vibrate\":falllse}", "{\"notification_sound\":t}",
                             "{\"calendar_zoom_enabled\":true1}"}) {
    SCOPED_TRACE(broken);
    auto read = read_settings_record(broken);
    ASSERT_FALSE(read);
    // Only the presence of a position is checked, so the wording of these syntax errors may change
    // freely.
    EXPECT_NE(read.error().message.find(" at line "), std::string::npos) << read.error().message;
  }
}

TEST(PreferredLanguage, FirstCarriedLanguageWins) {
  struct Case {
    std::vector<std::string> tags;
    Language want;
  };
  // Case, region and encoding do not matter: "FR_ca.UTF-8" gives fr. Both nn and no map to nb. A
  // tag without a carried language is passed over, so "fil-PH" leaves the choice to "pt-BR", and a
  // list with no match gives en.
  const Case cases[] = {
      {{"de-DE", "en-US"}, Language::de},
      {{"nn_NO"}, Language::nb},
      {{"no"}, Language::nb},
      {{"fil-PH", "pt-BR"}, Language::pt},
      {{"C", "POSIX", "x"}, Language::en},
      {{"FR_ca.UTF-8"}, Language::fr},
      {{"sr@latin", "uk_UA.UTF-8"}, Language::uk},
      {{}, Language::en},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tags.empty() ? std::string("none") : c.tags.front());
    EXPECT_EQ(language_from_tags(c.tags), c.want);
  }
}

}  // namespace
}  // namespace qim_app_shared::local_settings
