// The Unicode consortium's line-break and grapheme-cluster test files, run
// through the whole layout rather than the break finder alone: what matters
// is where a line can actually end once shaping has grouped the glyphs.
//
// Each case is laid out on a 1 px wide line, so every glyph overflows and the
// layout must end a line at each place the rules allow (Word wrap for the
// line-break file, Glyph wrap for the cluster file). Three places are exempt
// by the layout's own rules, not by the tests': a break with nothing visible
// before it on its line (an empty-looking line is never ended), a break just
// before white space (it hangs past the edge) and a break just before a
// mandatory break character (the line ends there anyway).

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iterator>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "vantrelGlyph/grapheme.h"
#include "vantrelGlyph/line_breaks.h"
#include "vantrelGlyph/tests/plain_request.h"
#include "vantrelGlyph/tests/test_engine.h"
#include "vantrelGlyph/text_layout.h"

namespace qim::vantrel_glyph {
namespace {

// Debian's unicode-data package (listed in scripts/packages.txt).
constexpr const char* kDataDir = "/usr/share/unicode/auxiliary/";

struct BreakCase {
  int line = 0;             // in the file, for the report
  std::string code_points;  // as the file writes them, "0023 0308 0020"
  std::string text;
  std::set<std::size_t> breaks;  // byte offsets strictly inside the text
};

// Lines read "÷ 0023 × 0308 ÷ 0020 ÷ # comment": code points between break
// (÷) and no-break (×) marks.
std::vector<BreakCase> read_cases(const std::string& name) {
  std::ifstream in(std::string(kDataDir) + name);
  std::vector<BreakCase> cases;
  std::string row;
  for (int number = 1; std::getline(in, row); ++number) {
    row = row.substr(0, row.find('#'));
    std::istringstream tokens(row);
    BreakCase c;
    c.line = number;
    for (std::string token; tokens >> token;) {
      if (token == "\xC3\xB7") {  // ÷
        if (!c.text.empty()) c.breaks.insert(c.text.size());
      } else if (token != "\xC3\x97") {  // ×
        utf8::append(c.text, char32_t(std::stoul(token, nullptr, 16)));
        c.code_points += (c.code_points.empty() ? "" : " ") + token;
      }
    }
    if (c.text.empty()) continue;
    c.breaks.erase(c.text.size());
    cases.push_back(std::move(c));
  }
  return cases;
}

bool is_mandatory_break_char(std::string_view text, std::size_t at) {
  std::size_t end = at;
  const auto c = utf8::decode(text, end);
  return c && (*c == 0x0A || *c == 0x0B || *c == 0x0C || *c == 0x0D || *c == 0x85 || *c == 0x2028 || *c == 0x2029);
}

// What is wrong with the lines of `out` for `text` and its `breaks`, or empty
// when nothing is.
std::string line_faults(std::string_view text, const std::set<std::size_t>& breaks, const TextLayout& out) {
  std::ostringstream faults;
  std::set<std::size_t> starts;
  for (std::size_t i = 1; i < out.lines.size(); ++i) {
    const std::size_t at = out.lines[i].text_start;
    if (at >= text.size()) continue;  // the empty paragraph after a final break
    starts.insert(at);
    if (!breaks.count(at)) faults << " a line starts where no break is allowed, at byte " << at << ';';
  }
  for (std::size_t b : breaks) {
    if (starts.count(b) || text[b] == ' ' || is_mandatory_break_char(text, b)) continue;
    const auto line = std::prev(std::upper_bound(out.lines.begin(), out.lines.end(), b,
                                                 [](std::size_t at, const TextLine& l) { return at < l.text_start; }));
    float before = 0;
    for (std::uint64_t g = line->glyph_start; g < line->glyph_end; ++g)
      if (out.glyphs[g].text_start < b) before += out.glyphs[g].advance;
    if (before > 0) faults << " no line starts at the break at byte " << b << ';';
  }
  return faults.str();
}

enum class Path { SingleFace, Rich, Monospace };

const char* path_name(Path path) {
  switch (path) {
    case Path::SingleFace: return "single-face";
    case Path::Rich: return "rich";
    case Path::Monospace: return "monospace";
  }
  return "?";
}

TextLayout lay_out(const std::string& text, Path path, TextWrap wrap) {
  TextLayoutRequest r = testing::plain(text, 1, wrap);
  r.rich = path == Path::Rich;
  r.family = path == Path::Monospace ? FontFamily::Monospace : FontFamily::Sans;
  TextLayout out;
  glyph_layout_text(out, testing::shared_engine(), r);
  return out;
}

struct KnownDifference {
  const char* code_points;
  const char* why;
};

const KnownDifference* find_known(std::span<const KnownDifference> known, const std::string& code_points) {
  for (const auto& k : known)
    if (code_points == k.code_points) return &k;
  return nullptr;
}

/// Breaks inside `text` as the finder under test gives them.
using Finder = std::function<std::set<std::size_t>(std::string_view text)>;

// Runs every case of `file` through `finder` and through the layout on every
// path. Where the finder departs from the file as `departures` list, the
// layout is held to the finder; the layout may differ only in `layout_known`.
void check_file(const std::string& file, TextWrap wrap, const Finder& finder,
                std::span<const KnownDifference> departures, std::span<const KnownDifference> layout_known) {
  const auto cases = read_cases(file);
  ASSERT_GT(cases.size(), 500u) << "install Debian's unicode-data for " << kDataDir << file;
  for (const BreakCase& c : cases) {
    const std::string where = file + ':' + std::to_string(c.line) + " (" + c.code_points + ")";
    const std::set<std::size_t> found = finder(c.text);
    const bool departs = find_known(departures, c.code_points) != nullptr;
    if (departs) {
      EXPECT_NE(found, c.breaks) << where << ": the finder agrees with the file now; drop it from the departures";
    } else {
      EXPECT_EQ(found, c.breaks) << where << ": the finder departs from the file";
    }
    const bool layout_may_differ = find_known(layout_known, c.code_points) != nullptr;
    for (Path path : {Path::SingleFace, Path::Rich, Path::Monospace}) {
      const std::string faults = line_faults(c.text, departs ? found : c.breaks, lay_out(c.text, path, wrap));
      if (!faults.empty() && !layout_may_differ) ADD_FAILURE() << where << " on the " << path_name(path) << " path:" << faults;
    }
  }
}

std::set<std::size_t> finder_line_breaks(std::string_view text) {
  const auto kinds = line_break_kinds(text);
  std::set<std::size_t> breaks;
  for (std::size_t at = 1; at < text.size(); ++at)
    if (kinds[at] != BreakKind::None) breaks.insert(at);
  return breaks;
}

std::set<std::size_t> finder_cluster_breaks(std::string_view text) {
  std::set<std::size_t> breaks;
  for (std::size_t b : grapheme_boundaries(text))
    if (b > 0 && b < text.size()) breaks.insert(b);
  return breaks;
}

// Where the break finder departs from this edition of the file: nowhere. It
// runs ICU's rules rewritten where they depart (tools/compile_line_rules.cpp).
constexpr std::span<const KnownDifference> kLineFinderDepartures = {};

// Where the layout itself may differ from the finder.
constexpr std::span<const KnownDifference> kLineLayoutDifferences = {};

TEST(BreakConformance, TheLayoutKeepsEveryLineBreakOfTheUnicodeTest) {
  check_file("LineBreakTest.txt", TextWrap::Word, finder_line_breaks, kLineFinderDepartures, kLineLayoutDifferences);
}

constexpr KnownDifference kClusterLayoutDifferences[] = {
    {"0061 1F1E6 200D 1F1E7 1F1E8 0062",
     "the emoji face ligates the first two regional indicators across the joiner, so the cluster boundary "
     "before the second one falls inside a glyph"},
};
// At most five cases of the two files may differ in all.
static_assert(kLineFinderDepartures.size() + kLineLayoutDifferences.size() + std::size(kClusterLayoutDifferences) <= 5);

TEST(BreakConformance, TheLayoutCutsLinesOnlyAndEverywhereBetweenGraphemeClusters) {
  check_file("GraphemeBreakTest.txt", TextWrap::Glyph, finder_cluster_breaks, {}, kClusterLayoutDifferences);
}

}  // namespace
}  // namespace qim::vantrel_glyph
