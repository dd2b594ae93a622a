#include <map>
#include <string>

#include <gtest/gtest.h>

#include "languages/calendar_texts.h"
#include "languages/translate.h"
#include "languages/tests/text_rows.h"

namespace qim_app_shared::languages {
namespace {

using testing::kLanguageFiles;

using Texts = std::map<std::pair<std::uint32_t, std::uint32_t>, std::string>;

// The UI texts of one language's data file.
Texts read_texts(const std::string& code) {
  Texts texts;
  for (const auto& row : testing::read_rows(code + ".tsv")) {
    if (row.size() != 3 || row[0] == "=") continue;
    texts[{std::stoul(row[0]), std::stoul(row[1])}] = testing::unescape(row[2]);
  }
  return texts;
}

TEST(Translate, KnownTextsAndTheMissingOnes) {
  EXPECT_EQ(translate(23, 0, 13), "Language");
  EXPECT_EQ(translate(23, 1, 15), "Loading…");
  EXPECT_EQ(translate(23, 11, 42), "+{} more");
  struct Case {
    std::uint8_t language;
    std::uint32_t section, id;
  };
  const Case missing[] = {{23, 0, 47}, {23, 0, 0}, {3, 0, 47}, {0, 0, 0}, {23, 5, 50},
                          {7, 5, 50},  {23, 13, 1}, {23, 21, 1}, {23, 4000000000u, 1},
                          {255, 999, 1}};
  for (const auto& c : missing) {
    SCOPED_TRACE(std::to_string(c.language) + " " + std::to_string(c.section) + ":" +
                 std::to_string(c.id));
    EXPECT_EQ(translate(c.language, c.section, c.id), kMissingTranslation);
  }
  EXPECT_EQ(translate(24, 0, 13), "Language") << "an index outside the table reads English";
  EXPECT_EQ(translate(255, 1, 1), "Close");
}

TEST(Translate, EveryLanguageShowsItsOwnTextsAndEnglishForTheRest) {
  const Texts english = read_texts("en");
  ASSERT_GT(english.size(), 500u);
  for (std::uint8_t language = 0; language < 24; ++language) {
    SCOPED_TRACE(kLanguageFiles[language]);
    const Texts own = read_texts(kLanguageFiles[language]);
    std::size_t shown_own = 0;
    for (const auto& [key, text] : english) {
      auto it = own.find(key);
      const std::string& want = it == own.end() ? text : it->second;
      ASSERT_EQ(translate(language, key.first, key.second), want)
          << key.first << ":" << key.second;
      shown_own += it != own.end();
    }
    EXPECT_EQ(shown_own, own.size()) << "a translated text that English lacks";
  }
}

TEST(CalendarTexts, LoadsTheDateTextsOfALanguage) {
  auto en = calendar_texts_load(23);
  EXPECT_EQ(en.month_names[0], "January");
  EXPECT_EQ(en.month_names[11], "December");
  EXPECT_EQ(en.short_month_names[4], "May");
  EXPECT_EQ(en.weekday_names[0], "Monday");
  EXPECT_EQ(en.short_weekday_names[6], "Sun");
  EXPECT_EQ(en.am, "AM");
  EXPECT_EQ(en.no_events, "No events");
  EXPECT_EQ(en.new_label, "New");
  EXPECT_EQ(en.cancel, "Cancel");
  EXPECT_EQ(en.more_events, "+{} more");
  auto de = calendar_texts_load(7);
  EXPECT_EQ(de.month_names[2], translate(7, 11, 3));
  EXPECT_EQ(de.cancel, translate(7, 1, 2));
}

}  // namespace
}  // namespace qim_app_shared::languages
