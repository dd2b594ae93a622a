/*
 * Runs probe text through sanitize_input_text, with filters built from spec letters plus extra
 * characters and with none, and compares what survives. The cases also cover line breaks in both
 * line modes, invalid bytes, and caller-held byte positions that are moved along with the text.
 */
#include "vantrel_widgets/vantrelTextInput/char_filter.h"

#include <gtest/gtest.h>

#include <array>

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

std::string accepted(const CharFilter& f, std::string_view probe) {
  return sanitize_input_text(probe, LineMode::Single, &f);
}

TEST(CharFilter, ApplicationFiltersAcceptTheirCharacters) {
  // All printable ASCII from space to tilde. Probing with the whole range shows what a filter
  // drops as well as what it keeps.
  const std::string printable = [] {
    std::string s;
    for (char c = 0x20; c < 0x7F; ++c) s.push_back(c);
    return s;
  }();
  struct Case {
    std::string_view spec, extra;
    std::string want;
  } cases[] = {
      {"n", "", "0123456789"},
      {"n", "-", "-0123456789"},
      {"aAne", "", "+-.0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz~"},
      {"aAnew", "#%^&*()[]{}<>|\\;'\",", [&] {
         // This spec and its extras together admit all printable ASCII except the space and the
         // backquote, so the expectation is built by removing those two.
         std::string s = printable;
         std::erase(s, ' ');
         std::erase(s, '`');
         return s;
       }()},
      {"s", "", " -."},
      {"t", "", " +"},
      {"xyz", "", ""},
      {"", "é", "é"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.spec) + " / " + std::string(c.extra));
    const auto f = char_filter_from_spec(c.spec, c.extra);
    EXPECT_EQ(accepted(f, printable + "é"), c.want);
  }
}

TEST(CharFilter, LineBreaksAndControls) {
  struct Case {
    std::string_view in;
    LineMode mode;
    std::string_view want;
  } cases[] = {
      {"a\r\nb", LineMode::Multi, "a\nb"},
      {"a\r\nb", LineMode::Single, "ab"},
      {"a\n\rb", LineMode::Multi, "a\n\nb"},
      {"a\r\rb", LineMode::Multi, "a\n\nb"},
      {"a\tb\x7f\xc2\x85" "c", LineMode::Multi, "abc"},
      {"bad\xff" "byte", LineMode::Single, "badbyte"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(sanitize_input_text(c.in, c.mode, nullptr), c.want);
  }
}

TEST(CharFilter, EmptyFilterStillTakesNewlinesInMultiLine) {
  const auto none = char_filter_from_spec("qz", "");
  // Neither letter adds a character, so no text gets through. The newline below still passes,
  // because multi-line mode admits it apart from the filter.
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(sanitize_input_text("ab\ncd", LineMode::Multi, &none), "\n");
}

TEST(CharFilter, PositionsFollowTheSanitisedText) {
  const auto digits = char_filter_from_spec("n", "");
  // "1x\r\n2é3": offsets 0 '1', 1 'x', 2 CR, 3 LF, 4 '2', 5-6 'é', 7 '3', 8 end.
  std::array<std::size_t, 4> pos{1, 4, 6, 99};
  EXPECT_EQ(sanitize_input_text("1x\r\n2\xc3\xa9" "3", LineMode::Multi, &digits, pos), "1\n23");
  // 1 stays just after '1'. 4 follows the CR LF pair, now one newline, so it becomes 2. 6 lies
  // inside the dropped é and becomes 3, right after '2'. 99 is past the end and becomes the new
  // length, 4.
  EXPECT_EQ(pos, (std::array<std::size_t, 4>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text_input
