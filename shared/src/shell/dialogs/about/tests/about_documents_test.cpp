/*
 * Compares the carried about, privacy and terms documents with their source files and with each
 * other across all languages. Each document must use a small shared set of tags and the same style
 * block, and each translation must match the English one tag for tag once its notice block is
 * removed. The helpers reduce a document to its tags or its block texts, so structure and wording
 * are checked apart. The last test covers the version placeholder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "local_settings/local_settings.h"
#include "shell/dialogs/about/about_documents.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/parse_html_document.h"

namespace qim_app_shared::shell::dialogs::about {
namespace {

constexpr DocumentKind kKinds[] = {DocumentKind::About, DocumentKind::Privacy, DocumentKind::Terms};
// Runs parallel to kKinds, so the two must keep the same order. The names are also the directories
// that file() reads from.
constexpr const char* kKindNames[] = {"about", "privacy", "terms"};

std::size_t count(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string file(const std::string& kind, std::string_view code) {
  // A file that can't be opened gives an empty string, which then shows up as a mismatch with the
  // carried document.
  std::ifstream in(std::string(TAVIK_DOCUMENTS_DIR) + "/" + kind + "/" + std::string(code) + ".html");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A translation's own notice block is left out and its `lang` read as English's, so what remains
// must match the English document tag for tag.
std::string as_english_layout(std::string doc, std::string_view code) {
  const std::string lang = "<html lang=\"" + std::string(code) + "\">";
  if (const auto at = doc.find(lang); at != std::string::npos) doc.replace(at, lang.size(), "<html lang=\"en\">");
  // In this regex the dot doesn't match a newline and the match stops at the first closing div. A
  // notice must therefore sit on one line without inner divs, or part of it stays and the tag
  // lists differ.
  return std::regex_replace(doc, std::regex("<div class=\"translation-notice\">.*?</div>\n?"), "");
}

/// Every tag with its attributes, in order; the text between them is dropped.
std::vector<std::string> tags_of(const std::string& doc) {
  // Closing tags match too, so a difference in nesting shows up as well as a missing element.
  static const std::regex tag("<[^>]*>");
  std::vector<std::string> tags;
  for (std::sregex_iterator it(doc.begin(), doc.end(), tag), end; it != end; ++it) tags.push_back(it->str());
  return tags;
}

/// The reader-visible text of each title, heading, paragraph and list item, inner tags removed.
std::vector<std::string> block_texts(const std::string& doc) {
  // The back-reference pairs a block with its own closing tag. The dot stops at a newline, so only
  // blocks written on a single line are collected.
  static const std::regex block("<(title|h1|h2|h3|p|li)(?: [^>]*)?>(.*?)</\\1>");
  static const std::regex inner_tag("<[^>]*>");
  std::vector<std::string> texts;
  for (std::sregex_iterator it(doc.begin(), doc.end(), block), end; it != end; ++it) {
    texts.push_back(std::regex_replace((*it)[2].str(), inner_tag, ""));
  }
  return texts;
}

// A text may read as in English when nothing of it is language: the product's and partners'
// names, the version placeholder, addresses, links, numbers and punctuation.
bool needs_no_translation(const std::string& text) {
  // The longer name has to come before the shorter one: otherwise "tavik.cal" would leave ".cal",
  // whose letters would count as language.
  static const std::regex names(R"(tavik\.cal|tavik|Google|\$\{appversion\}|\S+@\S+|https?://\S+)");
  // Words that several languages write exactly as English does.
  static const std::set<std::string> shared_words = {"Version ${appversion}"};
  if (shared_words.count(text)) return true;
  const std::string rest = std::regex_replace(text, names, "");
  // Any letter left over means there is something to translate. "1. Agreement" keeps its word and
  // fails, while an address and a link leave only a space. The unsigned char parameter keeps the
  // bytes of "—" within the range isalpha accepts.
  return std::none_of(rest.begin(), rest.end(), [](unsigned char c) { return std::isalpha(c); });
}

TEST(AboutDocuments, EveryLanguageCarriesAllThreeInTheSharedForm) {
  const std::set<std::string> subset = {"html", "head", "meta", "title", "style", "body", "main", "h1", "h2",
                                        "h3",   "p",    "ul",   "li",    "strong", "a",   "br",   "div"};
  // Matches opening tags only, since a slash or an exclamation mark after the bracket is not in
  // the class.
  const std::regex tag("<([a-zA-Z0-9]+)");
  const std::regex style("<style>([^<]*)</style>");
  for (int k = 0; k < 3; ++k) {
    // Reset for each kind: the first language's style is the reference for the other languages of
    // that kind, not across kinds.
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
      // Must stop the test on failure, because the captured group is read right after.
      ASSERT_TRUE(std::regex_search(doc.begin(), doc.end(), found, style));
      if (index == 0) first_style = found[1].str();
      EXPECT_EQ(found[1].str(), first_style);

      auto parsed = qim::vantrel_widgets::vantrel_editor::editorhtml::parse_html_document(std::string(doc));
      EXPECT_FALSE(parsed.text.empty());
      // Only the about document shows the version, and exactly once.
      EXPECT_EQ(count(doc, "${appversion}"), kKinds[k] == DocumentKind::About ? 1u : 0u);

      const bool opens_with_notice = doc.find("<main>\n<div class=\"translation-notice\">") != std::string_view::npos;
      EXPECT_EQ(opens_with_notice, kKinds[k] != DocumentKind::About && language != kEnglish);
      // The closing quote in the pattern restricts the count to the attribute, so a style rule for
      // the same class wouldn't be counted.
      EXPECT_EQ(count(doc, "translation-notice\""), opens_with_notice ? 1u : 0u);
    }
  }
}

TEST(AboutDocuments, EveryTranslationKeepsTheEnglishLayoutAndTranslatesEachText) {
  for (int k = 0; k < 3; ++k) {
    const std::string english(about_document(kKinds[k], kEnglish));
    const std::vector<std::string> english_tags = tags_of(english);
    const std::vector<std::string> english_texts = block_texts(english);
    // Guards against an empty pass: if the block pattern stopped matching, both lists would be
    // empty and every comparison below would succeed.
    ASSERT_GT(english_texts.size(), 3u);
    for (int index = 0; index < languages::kLanguageCount; ++index) {
      const languages::Language language = *languages::language_from_index(index);
      // English against itself would report each of its texts as untranslated.
      if (language == kEnglish) continue;
      const auto code = local_settings::language_code(language);
      SCOPED_TRACE(std::string(kKindNames[k]) + "/" + std::string(code));
      const std::string doc = as_english_layout(std::string(about_document(kKinds[k], language)), code);
      EXPECT_EQ(tags_of(doc), english_tags);
      const std::vector<std::string> texts = block_texts(doc);
      // The loop below indexes both lists with one counter, so unequal sizes have to end the test
      // here.
      ASSERT_EQ(texts.size(), english_texts.size());
      for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == english_texts[i] && !needs_no_translation(texts[i])) {
          ADD_FAILURE() << "untranslated: " << texts[i];
        }
      }
    }
  }
}

TEST(AboutDocuments, OnlyNamesNumbersAndAddressesPassUntranslated) {
  struct Case {
    const char* text;
    bool passes;
  };
  const Case cases[] = {{"tavik.cal", true},
                        {"2026 — Google, tavik", true},
                        {"help@tavik.example, https://tavik.example/help", true},
                        {"Version ${appversion}", true},
                        {"Made by the tavik team.", false},
                        {"1. Agreement", false},
                        {"Last updated: 1 December 2026", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(needs_no_translation(c.text), c.passes);
  }
}

TEST(AboutDocuments, TheVersionReplacesEveryPlaceholder) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Two adjacent placeholders give "2.4.4" twice with nothing in between, and one without its
  // closing brace stays as it is.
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
