// A highlighter's runs in plain text: clipped to whole characters of each
// line, carried by every painted text run at the right offsets (also for a
// window of a long wrapped or unwrapped line), asked again only for the lines
// an edit touched, and handed to the measuring and layout requests.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vantrel_controller/display_list/span_flags.h"
#include "vantrel_widgets/vantrelEditor/line_runs.h"
#include "vantrel_widgets/vantrelEditor/soft_wrap_cache.h"
#include "vantrel_widgets/vantrelEditor/tests/editor_input_fixture.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

// This is the packed form of the Rgba8{200, 0, 0, 255} that KeyHighlighter gives its spans.
// expect_keys_styled compares painted spans with it, so the two must change together.
constexpr std::uint32_t kRed = vantrel_theme::pack_rgba(200, 0, 0);

// Marks every "key" bold and red, and notes each text it is asked about.
struct KeyHighlighter {
  // The log is held by shared pointer because styler() captures a copy of it: the highlighter kept
  // by an editor and the test then read and write one list, even when styler() is called on a
  // const object.
  std::shared_ptr<std::vector<std::string>> asked = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<const Highlighter> styler() const {
    auto seen = asked;
    return std::make_shared<const Highlighter>([seen](std::string_view text) {
      seen->emplace_back(text);
      std::vector<vantrel_glyph::TextSpan> spans;
      // Searching on from at + 1 is enough, since "key" cannot overlap itself. The spans come out
      // in ascending order and never touch unmatched text.
      for (std::size_t at = text.find("key"); at != std::string_view::npos; at = text.find("key", at + 1)) {
        vantrel_glyph::TextSpan span;
        span.start = at;
        span.end = at + 3;
        span.weight = vantrel_glyph::FontWeight::Bold;
        span.color = vantrel_glyph::Rgba8{200, 0, 0, 255};
        spans.push_back(span);
      }
      return spans;
    });
  }
  // Takes a size of the log noted earlier and returns what was asked after it. That size must not
  // exceed the present one, which holds as long as nobody clears the log.
  std::vector<std::string> asked_since(std::size_t from) const {
    return std::vector<std::string>(asked->begin() + static_cast<std::ptrdiff_t>(from), asked->end());
  }
};

// Collects the text runs of a list and, depth first, those of its nested layers. The result points
// into the list, so the list must stay alive and unchanged while the runs are used; a temporary
// lasts only to the end of its full expression.
std::vector<const TextPrimitive*> painted_runs(const DisplayList& list) {
  std::vector<const TextPrimitive*> out;
  // The walk is a std::function with a name because a lambda has to call itself for each nested
  // layer.
  std::function<void(const DisplayList&)> walk = [&](const DisplayList& l) {
    for (const TextPrimitive& t : l.texts) out.push_back(&t);
    for (const LayerPrimitive& layer : l.layers) walk(layer.list);
  };
  walk(list);
  return out;
}

using Ranges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Where "key" stands in a painted text, cut at its ends as a window of a longer line cuts it.
Ranges keys_in(const std::string& line, std::size_t from, std::size_t length) {
  Ranges out;
  for (std::size_t at = line.find("key"); at != std::string::npos; at = line.find("key", at + 1)) {
    // Cuts the match to the window and shifts it to the window's own offsets. With the line "a
    // key", from 3 and length 10, the match 2..5 becomes 3..5 and is returned as 0..2. A match
    // wholly outside the window gives s >= e and is dropped.
    const std::size_t s = std::max(at, from), e = std::min(at + 3, from + length);
    if (s < e) out.emplace_back(static_cast<std::uint32_t>(s - from), static_cast<std::uint32_t>(e - from));
  }
  return out;
}

// Every painted run's spans are exactly the "key"s of its own text, bold and red.
void expect_keys_styled(const DisplayList& list, const std::string& context) {
  const auto runs = painted_runs(list);
  // Without this check a frame that painted no text would pass the loop below unnoticed. As an
  // ASSERT inside a helper it returns from the helper alone; the calling test goes on.
  ASSERT_FALSE(runs.empty()) << context;
  for (const TextPrimitive* run : runs) {
    Ranges spans;
    for (const TextSpan& s : run->spans) {
      spans.emplace_back(s.start, s.end);
      EXPECT_TRUE(s.has_colour && s.colour == kRed) << context << ": " << run->text;
      EXPECT_EQ(s.weight, 700) << context;
      EXPECT_TRUE(s.style_flags & kSpanMonospace) << "the editor's face is kept: " << context;
    }
    // Comparing the whole list also proves the negative: a span over plain text, a duplicate or a
    // wrong order fails just as a missing "key" does.
    EXPECT_EQ(spans, keys_in(run->text, 0, run->text.size())) << context << ": " << run->text;
  }
}

// Renders one frame into a new list. Styling and layout happen on the way, so calls to this
// function are also what makes the highlighter and the text engine receive their requests.
DisplayList paint(MountedEditor& m) {
  DisplayList list;
  m.editor->render(list, m.local, m.ctx);
  return list;
}

TEST(EditorHighlighter, SpansAreClippedToWholeCharactersOfTheLine) {
  // "a", e-acute (2 bytes), euro sign (3 bytes), "b": 7 bytes.
  const std::string text = "a\xC3\xA9\xE2\x82\xAC" "b";
  // The text has character boundaries at 0, 1, 3, 6 and 7. A start inside a character moves up to
  // the next boundary, an end moves down to the one before, and what is then empty is dropped. So
  // 2..5 turns into 3..3 and gives no run, which the table writes as nullopt.
  struct Case {
    std::uint64_t start, end;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> run;
  };
  const std::vector<Case> cases = {
      {0, 7, std::pair{0, 7}},
      {2, 5, std::nullopt},         // starts inside the e and ends inside the euro: nothing whole is left
      {2, 6, std::pair{3, 6}},      // starts inside the e: moves on to the euro
      {1, 4, std::pair{1, 3}},      // ends inside the euro: moves back to its start
      {5, 40, std::pair{6, 7}},     // runs past the end: clipped
      {9, 12, std::nullopt},        // wholly past the end
      {4, 4, std::nullopt},         // empty
      {5, 2, std::nullopt},         // reversed
  };
  for (const Case& c : cases) {
    VantrelEditor editor;
    editor.set_highlighter(std::make_shared<const Highlighter>([&](std::string_view) {
      vantrel_glyph::TextSpan span;
      span.start = c.start;
      span.end = c.end;
      // The family and metrics are set to values the editor must not take over, so that the checks
      // on the returned run can tell a replaced value from one passed through.
      span.family = vantrel_glyph::FontFamily::Sans;
      span.metrics = vantrel_glyph::SpanMetrics{40, 60};
      return std::vector<vantrel_glyph::TextSpan>{span};
    }));
    const auto runs = editor.styled_spans(text);
    ASSERT_EQ(runs.size(), c.run ? 1u : 0u) << c.start << ".." << c.end;
    // With no run expected there is no element 0 to look at.
    if (!c.run) continue;
    EXPECT_EQ(runs[0].start, c.run->first) << c.start << ".." << c.end;
    EXPECT_EQ(runs[0].end, c.run->second) << c.start << ".." << c.end;
    EXPECT_EQ(runs[0].family, vantrel_glyph::FontFamily::Monospace) << "the run takes the editor's face";
    EXPECT_FALSE(runs[0].metrics) << "rows keep the editor's one size";
  }
  VantrelEditor editor;
  int calls = 0;
  editor.set_highlighter(std::make_shared<const Highlighter>([&](std::string_view) {
    ++calls;
    return std::vector<vantrel_glyph::TextSpan>{};
  }));
  EXPECT_TRUE(editor.styled_spans("").empty());
  EXPECT_EQ(calls, 0) << "an empty line is never styled";
}

TEST(EditorHighlighter, EditsRestyleOnlyTheLinesTheyTouchAndPaintedSpansFollowTheText) {
  // The same edits run with and without soft wrap, each time on a new editor and a new log, so the
  // counts of one mode cannot leak into the other.
  for (std::uint8_t wrap : {0, 1}) {
    const std::string mode = wrap ? "wrapped" : "unwrapped";
    KeyHighlighter h;
    MountedEditor m("alpha key\nbeta\nkey gamma key\ndelta\nepsilon key", [&](VantrelEditor& e) {
      e.show_gutter = 0;
      e.soft_wrap = wrap;
      e.set_highlighter(h.styler());
    });
    expect_keys_styled(paint(m), mode + " first paint");
    std::vector<std::string> once = *h.asked;
    // The first paint is compared in sorted order, which leaves the order of asking open but still
    // catches a line asked twice. The edits further down are compared in line order.
    std::sort(once.begin(), once.end());
    EXPECT_EQ(once, (std::vector<std::string>{"alpha key", "beta", "delta", "epsilon key", "key gamma key"})) << mode;
    const std::size_t first_paint = h.asked->size();
    paint(m);
    EXPECT_EQ(h.asked->size(), first_paint) << mode << ": a repaint asks nothing again";

    struct Edit {
      const char* what;
      std::function<void(MountedEditor&)> apply;
      std::vector<std::string> asked;  // in line order
    };
    // The edits build on each other: every offset refers to the text the previous edit left, so
    // removing or reordering one shifts the others.
    const std::vector<Edit> edits = {
        {"typing on line 1",
         [](MountedEditor& e) {
           // Offset 10 is the start of "beta": nine bytes of "alpha key" and one line break come
           // before it.
           e.editor->cursor = 10;
           e.commit("key ");
         },
         {"key beta"}},
        {"a line break inside line 2",
         [](MountedEditor& e) {
           e.editor->cursor = 26;
           e.editor->insert_text("\n");
         },
         {"key gam", "ma key"}},
        {"deleting from line 0 into line 2",
         [](MountedEditor& e) {
           // The selection 6..23 begins after "alpha " and ends after the "key " of "key gam",
           // which starts at 19. What remains joins to "alpha gam". The line "ma key" only moves
           // up and must not be asked again.
           e.editor->selection_active = 1;
           e.editor->selection_anchor = 6;
           e.editor->cursor = 23;
           e.editor->delete_selection();
         },
         {"alpha gam"}},
    };
    for (const Edit& edit : edits) {
      // The size is noted before the edit and not just before the paint, so a request made by
      // either of them counts.
      const std::size_t before = h.asked->size();
      edit.apply(m);
      expect_keys_styled(paint(m), mode + ", " + edit.what);
      std::vector<std::string> asked = h.asked_since(before);
      EXPECT_EQ(asked, edit.asked) << mode << ", " << edit.what << ": only the edited lines are styled again";
    }
    EXPECT_EQ(m.text(), "alpha gam\nma key\ndelta\nepsilon key") << mode;
  }
}

TEST(EditorHighlighter, AWindowOfALongLinePaintsTheSpansOfTheCharactersItShows) {
  std::string line;
  // Numbered words, so each window of it is found in one place only.
  for (int i = 0; line.size() < 3000; ++i) line += (i % 4 == 0 ? "key" : "w") + std::to_string(i) + " ";
  struct Case {
    const char* what;
    std::uint8_t wrap, read_only;
    float scroll_x, scroll_y;
  };
  // At 8 px a character, a horizontal scroll of 4000 px is column 500. The wrapped case scrolls
  // down instead, into later rows of the same single line.
  const std::vector<Case> cases = {
      {"columns from 500 of a read-only unwrapped line", 0, 1, 4000, 0},
      {"rows further down a wrapped line", 1, 0, 0, 400},
  };
  for (const Case& c : cases) {
    KeyHighlighter h;
    MountedEditor m(line, [&](VantrelEditor& e) {
      e.show_gutter = 0;
      e.soft_wrap = c.wrap;
      e.read_only = c.read_only;
      e.smooth_anchor = 1;
      // The width is given by hand as 8 px for each byte, which is exact here because the line is
      // plain ASCII.
      e.widest_line_px = 8.0f * static_cast<float>(line.size());
      e.set_highlighter(h.styler());
    });
    paint(m);
    // The offsets are set on an editor that has painted once, and the anchor flag is cleared with
    // them, so that the second paint goes by these offsets and not by an anchor from the first.
    m.editor->scroll_x = c.scroll_x;
    m.editor->scroll_y = c.scroll_y;
    m.editor->anchor_valid = 0;
    const DisplayList list = paint(m);
    const auto runs = painted_runs(list);
    ASSERT_EQ(runs.size(), 1u) << c.what;
    // The painted text is looked up in the full line to learn where the window begins. keys_in
    // then cuts any "key" that straddles a window edge in the same way as the painted spans.
    const std::size_t from = line.find(runs[0]->text);
    ASSERT_NE(from, std::string::npos) << c.what;
    ASSERT_GT(from, 0u) << c.what << ": the view shows a window, not the line's start";
    Ranges spans;
    for (const TextSpan& s : runs[0]->spans) spans.emplace_back(s.start, s.end);
    EXPECT_EQ(spans, keys_in(line, from, runs[0]->text.size())) << c.what;
  }
}

// The fixed-advance engine, noting the spans of every request it measures or lays out.
class RecordingEngine final : public EditorTextEngine {
 public:
  float line_width(std::string_view text, float f, float l, bool mono) override {
    return inner.line_width(text, f, l, mono);
  }
  // Like text_layout, this notes the request first and then passes it on unchanged, so the editor
  // gets the geometry of the plain fixed-advance engine. line_width receives no request and hence
  // has no spans to note.
  Size wrapped_size(const vantrel_glyph::TextRequest& r) override {
    note(r);
    return inner.wrapped_size(r);
  }
  vantrel_glyph::TextLayout text_layout(const vantrel_glyph::TextRequest& r) override {
    note(r);
    return inner.text_layout(r);
  }
  void note(const vantrel_glyph::TextRequest& r) {
    Ranges spans;
    for (const auto& s : r.spans) spans.emplace_back(static_cast<std::uint32_t>(s.start), static_cast<std::uint32_t>(s.end));
    // The text is copied because the entry is read after the request is gone.
    requests.emplace_back(std::string(r.text), spans);
  }
  FixedAdvanceEngine inner{8.0f};
  std::vector<std::pair<std::string, Ranges>> requests;
};

TEST(EditorHighlighter, SettingAHighlighterMeasuresAndLaysOutWrappedLinesWithItsRuns) {
  KeyHighlighter h;
  auto engine = std::make_shared<RecordingEngine>();
  // The line has 305 characters, or 2440 px at 8 px each, with "key" at 151..154, away from both
  // ends.
  const std::string long_line = std::string(150, 'x') + " key " + std::string(150, 'y');
  MountedEditor m("a key here\n" + long_line, [&](VantrelEditor& e) {
    e.show_gutter = 0;
    e.soft_wrap = 1;
    e.text_engine = engine;
  });
  const auto plain = paint(m);  // the runs point into it
  for (const TextPrimitive* run : painted_runs(plain)) EXPECT_TRUE(run->spans.empty()) << run->text;

  m.editor->set_highlighter(h.styler());
  // The log is emptied after the highlighter is set and before the next paint. The requests of the
  // plain paint carried no spans, and "a key here" among them would fail the comparison below.
  engine->requests.clear();
  expect_keys_styled(paint(m), "after setting the highlighter");
  bool measured_long = false;
  for (const auto& [text, spans] : engine->requests) {
    EXPECT_EQ(spans, keys_in(text, 0, text.size())) << "every request carries its line's runs: " << text;
    // The loop alone would also pass if the old measurement of the long line were reused and no
    // request made. The flag demands one request for the whole line.
    measured_long = measured_long || text == long_line;
  }
  EXPECT_TRUE(measured_long) << "the wrapped line is measured again with its runs";

  // A null highlighter takes the styling away, and the next paint must show no spans left over
  // from the earlier one.
  m.editor->set_highlighter(nullptr);
  const auto cleared = paint(m);  // the runs point into it
  for (const TextPrimitive* run : painted_runs(cleared)) EXPECT_TRUE(run->spans.empty()) << run->text;
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor
