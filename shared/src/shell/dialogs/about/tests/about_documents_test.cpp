#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "local_settings/local_settings.h"
#include "shell/dialogs/about/about_documents.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/parse_html_document.h"

namespace qim_app_shared::shell::dialogs::about {
namespace {

constexpr DocumentKind kKinds[] = {DocumentKind::About, DocumentKind::Privacy, DocumentKind::Terms};
constexpr const char* kKindNames[] = {"about", "privacy", "terms"};

std::size_t count(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string file(const std::string& kind, std::string_view code) {
  std::ifstream in(std::string(TAVIK_DOCUMENTS_DIR) + "/" + kind + "/" + std::string(code) + ".html");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(AboutDocuments, EveryLanguageCarriesAllThreeInTheSharedForm) {
  const std::set<std::string> subset = {"html", "head", "meta", "title", "style", "body", "main", "h1", "h2",
                                        "h3",   "p",    "ul",   "li",    "strong", "a",   "br",   "div"};
  const std::regex tag("<([a-zA-Z0-9]+)");
  const std::regex style("<style>([^<]*)</style>");
  for (int k = 0; k < 3; ++k) {
    std::string first_style;
    for (int index = 0; index < languages::kLanguageCount; ++index) {
      const languages::Language language = *languages::language_from_index(index);
      const auto code = local_settings::language_code(language);
      SCOPED_TRACE(std::string(kKindNames[k]) + "/" + std::string(code));
      const std::string_view doc = about_document(kKinds[k], language);
      EXPECT_EQ(doc, file(kKindNames[k], code));
      EXPECT_NE(doc.find("<html lang=\"" + std::string(code) + "\">"), std::string_view::npos);
      for (std::cregex_iterator it(doc.begin(), doc.end(), tag), end; it != end; ++it) {
        EXPECT_TRUE(subset.count((*it)[1].str())) << (*it)[1].str();
      }
      EXPECT_EQ(count(doc, "<style>"), 1u);
      std::cmatch found;
      ASSERT_TRUE(std::regex_search(doc.begin(), doc.end(), found, style));
      if (index == 0) first_style = found[1].str();
      EXPECT_EQ(found[1].str(), first_style);

      auto parsed = qim::vantrel_widgets::vantrel_editor::editorhtml::parse_html_document(std::string(doc));
      EXPECT_FALSE(parsed.text.empty());
      EXPECT_EQ(count(doc, "${appversion}"), kKinds[k] == DocumentKind::About ? 1u : 0u);

      const bool opens_with_notice = doc.find("<main>\n<div class=\"translation-notice\">") != std::string_view::npos;
      EXPECT_EQ(opens_with_notice, kKinds[k] != DocumentKind::About && language != kEnglish);
      EXPECT_EQ(count(doc, "translation-notice\""), opens_with_notice ? 1u : 0u);
    }
  }
}

TEST(AboutDocuments, TheVersionReplacesEveryPlaceholder) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"", ""},
                        {"no placeholder", "no placeholder"},
                        {"Version ${appversion}", "Version 2.4.4"},
                        {"${appversion}${appversion}", "2.4.42.4.4"},
                        {"${appversion", "${appversion"}};
  for (const auto& c : cases) EXPECT_EQ(about_apply_version(c.in), c.out);
  const std::string shown = about_apply_version(about_document(DocumentKind::About, kEnglish));
  EXPECT_NE(shown.find("Version 2.4.4"), std::string::npos);
  EXPECT_EQ(shown.find("${"), std::string::npos);
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::about
