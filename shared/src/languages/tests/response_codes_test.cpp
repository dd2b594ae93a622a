/*
 * Checks response-code lookup in three steps: chosen English sentences and rejected codes,
 * agreement between codes and UI texts in several languages, and then the ranges of the source
 * rows against each translation file. The last test rebuilds the expected sentence from the rows
 * themselves, so it also catches a generated table that no longer matches them.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "languages/response_codes.h"
#include "languages/tests/text_rows.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::languages {
namespace {

constexpr Language kHindi = Language::hi, kFrench = Language::fr, kEnglish = Language::en;

TEST(ResponseCodes, EnglishMessagesByCode) {
  struct Case {
    const char* code;
    const char* message;
  };
  const Case cases[] = {
      {"200003", "Your session is invalid or expired. Sign in again."},
      {"210232", "Your session is invalid or expired. Sign in again."},
      {"200000", "Request completed successfully."},
      {"210305", "Request completed successfully."},
      {"210036", "The request could not be completed. Retry or contact support."},
      {"210056", "The request could not be completed. Retry or contact support."},
      {"210124", "Check the supplied information and try again."},
      {"210333", "Server restart initiated. The server will restart shortly."},
      {"210343", "The event could not be loaded for editing. Refresh the calendar and reopen it."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(response_code_message(c.code, kEnglish), c.message);
  }
  // The first three are well-formed codes that no range covers; the rest fail the format check by
  // being too short, too long, not all digits, or empty.
  for (const char* unknown : {"210339", "999999", "200026", "20000", "2000033", "20000a", ""}) {
    SCOPED_TRACE(unknown);
    EXPECT_FALSE(response_code_message(unknown, kEnglish));
  }
}

TEST(ResponseCodes, OtherLanguages) {
  EXPECT_EQ(response_code_message("200003", kFrench),
            "Votre session n’est pas valide ou a expiré. Reconnectez-vous.");
  for (Language language : {kHindi, kFrench, Language::ru, kEnglish}) {
    SCOPED_TRACE(int(language));
    // Two codes with the same meaning must read alike in each language, whatever the wording is.
    EXPECT_EQ(response_code_message("210280", language), response_code_message("200000", language));
    // This code and the next are answered by a UI text instead of a message, so they must follow
    // translate exactly.
    EXPECT_EQ(response_code_message("200016", language), translate(language, texts::event::this_calendar_does_not));
    EXPECT_EQ(response_code_message("200018", language), translate(language, texts::event::this_event_can_have));
    EXPECT_EQ(response_code_generic_failure(language), response_code_message("200005", language));
  }
  EXPECT_EQ(response_code_message("210342", kHindi),
            "इवेंट संपादन अनुरोध अमान्य है। इवेंट फिर से खोलें और दोबारा प्रयास करें।");
  // Guards against French silently falling back to English, which the equality checks above would
  // not notice.
  EXPECT_NE(response_code_message("200000", kFrench), response_code_message("200000", kEnglish));
}

TEST(ResponseCodes, EveryLanguageShowsItsTranslationsAndEnglishForTheRest) {
  const auto ranges = testing::read_rows("response_codes.tsv");
  // The exact count keeps a missing or cut-off file from passing with few or no rows to check;
  // adding or removing a range means updating it.
  ASSERT_EQ(ranges.size(), 200u);
  // Stops before index 23, which is English, the language the others fall back to.
  for (int index = 0; index < 23; ++index) {
    const Language language = *language_from_index(index);
    SCOPED_TRACE(testing::kLanguageFiles[index]);
    std::map<std::string, std::string> own;
    for (const auto& row : testing::read_rows(std::string(testing::kLanguageFiles[index]) + ".tsv")) {
      // Rows marked "=" map an English sentence to its translation, so the English wording is the
      // key, and changing it in one file alone loses the match.
      if (row.size() == 3 && row[0] == "=") own[row[1]] = row[2];
    }
    for (const auto& range : ranges) {
      // A third column starting with "@" is not an English sentence to look up, so such rows are
      // passed over here.
      if (range[2][0] == '@') continue;
      auto it = own.find(range[2]);
      // A sentence with no translation is expected in English, the same fallback message_text
      // applies.
      const std::string& want = it == own.end() ? range[2] : it->second;
      // Both ends of the range are tried, which exposes an off-by-one in the lookup at either
      // boundary.
      for (const auto& code : {range[0], range[1]}) {
        ASSERT_EQ(response_code_message(code, language), want) << code;
      }
    }
  }
}

}  // namespace
}  // namespace qim_app_shared::languages
