/*
 * Checks the licence index parser against hand-written JSON, then the index and notices carried in
 * the build, then the text shown for one component. A notice is an offset and length in bytes into
 * one shared text, so the parser cases pair each index with that text and probe the span limits.
 * The later tests use the real index and rely on component names being a package name, a space and
 * more text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shell/dialogs/about/licences/licence_index.h"
#include "shell/dialogs/about/licences/licences_dialog.h"

namespace qim_app_shared::shell::dialogs::about::licences {
namespace {

// Both the keyed and the positional form must be read. The text is 22 bytes long, so [10,12] ends
// exactly at 22 and is accepted, while [10,13] ends at 23 and is refused. [10,10] ends at byte 20
// and [20,2] begins there, both inside the three-byte character. The huge length is 2^64-1: added
// to offset 1 in 64 bits it wraps to 0, so a plain check of the sum against the size would let it
// through.
TEST(LicenceIndex, ReadsOnlyTheGeneratedShape) {
  const std::string notices = "MIT text\n\nBSD text ✓";  // "✓" is the last three bytes, 19..21
  struct Case {
    const char* name;
    const char* index;
    bool reads;
  };
  const Case cases[] = {
      {"object", R"([{"name":"a 1","licence":"MIT","source":"s","notices":[[0,8]]}])", true},
      {"four values", R"( [["a 1","MIT","s",[[0,8],[10,12]]]] )", true},
      {"extra key skipped", R"([{"x":1,"name":"a","licence":"l","source":"s","notices":[]}])", true},
      {"span to the end", R"([["a","l","s",[[10,12]]]])", true},
      {"missing key", R"([{"name":"a","licence":"l","notices":[]}])", false},
      {"repeated key", R"([{"name":"a","name":"b","licence":"l","source":"s","notices":[]}])", false},
      {"trailing text", R"([["a","l","s",[]]] x)", false},
      {"not an array", R"({"name":"a"})", false},
      {"number name", R"([[1,"l","s",[]]])", false},
      {"negative offset", R"([["a","l","s",[[-1,2]]]])", false},
      {"three-number span", R"([["a","l","s",[[0,1,2]]]])", false},
      {"past the end", R"([["a","l","s",[[10,13]]]])", false},
      {"huge length", R"([["a","l","s",[[1,18446744073709551615]]]])", false},
      {"splits a character", R"([["a","l","s",[[10,10]]]])", false},
      {"starts inside a character", R"([["a","l","s",[[20,2]]]])", false},
  };
  for (const auto& c : cases) EXPECT_EQ(licences_parse_index(c.index, notices).has_value(), c.reads) << c.name;
}

TEST(LicenceIndex, TheCarriedIndexParsesAndNamesEveryComponentTheBuildUses) {
  auto parsed = licences_parse_index(carried_licence_index(), carried_licence_notices());
  ASSERT_TRUE(parsed) << parsed.error();
  const auto& index = licence_index();
  // The shared index must equal a fresh parse of the same carried data.
  EXPECT_EQ(index, *parsed);
  std::vector<std::string> names;
  for (const auto& c : index) {
    names.push_back(c.name);
    EXPECT_FALSE(c.licence.empty()) << c.name;
    EXPECT_FALSE(c.notices.empty()) << c.name;
  }
  // Matches by prefix. Callers end the name with a space, so that "foo " finds "foo 1.2" but not
  // "foo-extra 1.2".
  auto listed = [&](const std::string& prefix) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
  };
  std::ifstream components(TAVIK_LICENCE_COMPONENTS);
  std::string line;
  while (std::getline(components, line)) {
    std::istringstream words(line);
    std::string kind, name;
    words >> kind >> name;
    // Only these two kinds are looked up; lines of another kind are passed over.
    if (kind == "deb" || kind == "npm") { EXPECT_TRUE(listed(name + " ")) << name; }
  }
  // The carried fonts' and icons' own packages.
  for (const char* name : {"fonts-roboto-unhinted ", "@expo-google-fonts/roboto-mono ", "fonts-noto-core ",
                           "fonts-noto-color-emoji ", "@material-symbols/svg-400 ", "tavik.cal icon drawings"}) {
    EXPECT_TRUE(listed(name)) << name;
  }
}

TEST(LicenceIndex, TheComponentTextHoldsItsNoticesInOrder) {
  const auto& index = licence_index();
  ASSERT_FALSE(index.empty());
  const std::string text = licence_component_text(0, languages::Language::en);
  const auto& c = index[0];
  const std::string head = c.name + "\n" + c.licence + "\n\nSource / licence information:\n" + c.source + "\n\n";
  // Finding the head at position 0 proves that the text starts with it, so the notices can be
  // compared from there on.
  ASSERT_EQ(text.rfind(head, 0), 0u);
  std::size_t at = head.size();
  for (const auto& [offset, length] : c.notices) {
    const std::string notice(carried_licence_notices().substr(offset, length));
    if (notice.find("${appversion}") != std::string::npos) continue;
    EXPECT_EQ(text.compare(at, notice.size() + 2, notice + "\n\n"), 0);
    at += notice.size() + 2;
  }
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::about::licences
