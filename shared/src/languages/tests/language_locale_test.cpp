#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "languages/language_locale.h"

namespace qim_app_shared::languages {
namespace {

// A screen reader is told each language as its code and region: the region
// the language is most spoken in, English as the table writes it (Britain's),
// and never the calendar keywords the program's own dates carry.
TEST(LanguageLocale, EachLanguageNamesItsCodeAndLikeliestRegion) {
  const std::pair<Language, const char*> known[] = {
      {Language::de, "de_DE"}, {Language::en, "en_GB"}, {Language::hi, "hi_IN"},
      {Language::fr, "fr_FR"}, {Language::uk, "uk_UA"}, {Language::nb, "nb_NO"}};
  for (const auto& [language, name] : known) EXPECT_EQ(language_region_locale(language), name);

  const std::regex form("([a-z]{2,3})_[A-Z]{2}");
  std::set<std::string> names;
  for (int i = 0; i < kLanguageCount; ++i) {
    const Language language = *language_from_index(i);
    const std::string name = language_region_locale(language);
    SCOPED_TRACE(language_locale(language));
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(name, parts, form)) << name;
    EXPECT_TRUE(std::string(language_locale(language)).starts_with(parts[1].str())) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), std::size_t(kLanguageCount)) << "two languages read as one";
}

}  // namespace
}  // namespace qim_app_shared::languages
