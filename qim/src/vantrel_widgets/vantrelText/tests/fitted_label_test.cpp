// A one-line label in scripts whose letters carry vowel signs, viramas and
// nasal marks: it is drawn whole when its shaped width fits, shrinks before
// it is cut, and is cut only between grapheme clusters (ICU's, asked here on
// its own), ending in the mark, at the longest start that fits.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/vantrelText/fitted_label.h"
#include "vantrel_widgets/vantrelText/text_request.h"

namespace qim::vantrel_widgets {
namespace {

constexpr float kFont = 14.0f, kLine = 18.0f;

// The byte offsets at which ICU's character iterator puts a cluster edge.
std::set<std::size_t> icu_cluster_edges(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  EXPECT_TRUE(U_SUCCESS(status));
  const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
  it->setText(u);
  std::set<std::size_t> out;
  for (std::int32_t at = it->first(); at != icu::BreakIterator::DONE; at = it->next()) {
    std::string head;
    u.tempSubString(0, at).toUTF8String(head);
    out.insert(head.size());
  }
  return out;
}

float width(const std::string& text) { return text_line_width(text, kFont, kLine, {}); }

struct Label {
  const char* script;
  std::string text;
};
const Label kLabels[] = {
    {"Devanagari", "सभी को पढ़ा गया मार्क करें"},
    {"Bengali", "সবগুলো পড়া হয়েছে হিসেবে চিহ্নিত করুন"},
    {"Gurmukhi", "ਸਭ ਪੜ੍ਹਿਆ ਮਾਰਕ ਕਰੋ"},
    {"Latin with a combining accent", "Mark\u0301 all read"},
};

TEST(FittedLabel, AnIndicLabelThatFitsIsDrawnWholeAtItsSize) {
  for (const Label& l : kLabels) {
    SCOPED_TRACE(l.script);
    const float whole = width(l.text);
    ASSERT_GT(whole, 40.0f);
    for (float room : {whole, whole + 0.2f, whole + 30.0f}) {
      const FittedLabel fitted = fit_label_line(l.text, room, kFont, kLine, {});
      EXPECT_EQ(fitted.text, l.text);
      EXPECT_EQ(fitted.font_px, kFont);
      EXPECT_EQ(cut_label_line(l.text, room, kFont, kLine, {}), l.text);
    }
    // A little short of its room: smaller, still whole.
    const FittedLabel shrunk = fit_label_line(l.text, whole * 0.9f, kFont, kLine, {});
    EXPECT_EQ(shrunk.text, l.text);
    EXPECT_LT(shrunk.font_px, kFont);
    EXPECT_LE(width(l.text) * shrunk.font_px / kFont, whole * 0.9f + 1.0f);
  }
}

TEST(FittedLabel, AnIndicLabelIsCutOnlyBetweenClustersAtTheLongestStartThatFits) {
  for (const Label& l : kLabels) {
    SCOPED_TRACE(l.script);
    const std::set<std::size_t> edges = icu_cluster_edges(l.text);
    const float whole = width(l.text);
    // Every room from a few letters wide to just short of the whole label.
    for (float room = 16.0f; room < whole - 0.5f; room += 1.5f) {
      SCOPED_TRACE(room);
      const std::string cut = cut_label_line(l.text, room, kFont, kLine, {});
      ASSERT_GE(cut.size(), 3u);
      ASSERT_EQ(cut.substr(cut.size() - 3), "...");
      const std::size_t kept = cut.size() - 3;
      EXPECT_EQ(l.text.compare(0, kept, cut, 0, kept), 0) << "the cut keeps the label's start";
      EXPECT_TRUE(edges.count(kept)) << "cut inside a cluster at byte " << kept << ": '" << cut << "'";
      EXPECT_LE(width(cut), room + 0.25f);
      // The next cluster would not have fitted.
      const auto next = edges.upper_bound(kept);
      ASSERT_NE(next, edges.end());
      EXPECT_GT(width(l.text.substr(0, *next) + "..."), room + 0.25f);
    }
    // Below the shrink floor the label is cut at the floor's size, with the mark.
    const FittedLabel fitted = fit_label_line(l.text, whole * 0.5f, kFont, kLine, {});
    EXPECT_EQ(fitted.font_px, quarter_pixel(kFont * kLabelShrinkFloor));
    ASSERT_GE(fitted.text.size(), 3u);
    EXPECT_EQ(fitted.text.substr(fitted.text.size() - 3), "...");
    EXPECT_TRUE(edges.count(fitted.text.size() - 3));
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets
