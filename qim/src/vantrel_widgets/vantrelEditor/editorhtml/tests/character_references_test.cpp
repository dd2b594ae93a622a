#include "vantrel_widgets/vantrelEditor/editorhtml/parser/character_references.h"

#include <gtest/gtest.h>

namespace qim::vantrel_widgets::vantrel_editor::editorhtml::parser {
namespace {

TEST(CharacterReferences, DecodesOnlyWhatItKnows) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {"a &lt; b &amp; c", "a < b & c"},
      {"&AMP; &Lt;", "&AMP; &Lt;"},
      {"&#65;&#x41;&#X41;&#+65;&#x+41;", "AAAAA"},
      {"&#-65; &#x; &#; &;", "&#-65; &#x; &#; &;"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"&#xD800; &#1114112; &#99999999999;", "&#xD800; &#1114112; &#99999999999;"},
      {"&#0;", "\xEF\xBF\xBD"},
      {"&amp", "&amp"},
      {"&amp &lt;", "&amp &lt;"},
      // The first name runs to the only ";" and is unknown, so both "&" stay.
      {"&&amp;", "&&amp;"},
      {"&nbsp;&copy;&mdash;&rdquo;", "\u00A0\u00A9\u2014\u201D"},
      {"&" + std::string(30, 'a') + ";", "&" + std::string(30, 'a') + ";"},
      // The ";" 32 bytes after "&" ends no reference; the scan restarts after the "&".
      {"&" + std::string(30, 'a') + "&lt;", "&" + std::string(30, 'a') + "<"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(decode_character_references(c.in), c.want);
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml::parser
