#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "languages/calendar_texts.h"
#include "languages/translate.h"

namespace qim_app_shared::languages {
namespace {

constexpr const char* kCodes[24] = {"hi", "bn", "pa", "fr", "es", "pt", "it", "de",
                                    "cs", "hu", "bg", "sk", "hr", "tr", "ru", "el",
                                    "pl", "uk", "nl", "da", "sv", "nb", "fi", "en"};

using Texts = std::map<std::pair<std::uint32_t, std::uint32_t>, std::string>;

std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char c = s[++i];
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The UI texts of one language's data file, as the generator reads them.
Texts read_texts(const std::string& code) {
  Texts texts;
  std::ifstream in(std::string(TAVIK_SOURCE_DIR) + "/shared/src/languages/texts/" + code + ".tsv");
  std::string row;
  while (std::getline(in, row)) {
    if (row.empty() || row[0] == '#' || row[0] == '=') continue;
    std::istringstream fields(row);
    std::string section, id, text;
    std::getline(fields, section, '\t');
    std::getline(fields, id, '\t');
    std::getline(fields, text);
    texts[{std::stoul(section), std::stoul(id)}] = unescape(text);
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
    SCOPED_TRACE(kCodes[language]);
    const Texts own = read_texts(kCodes[language]);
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
