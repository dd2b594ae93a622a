/*
 * Exercises ellipsize with a plain byte-count predicate, then VantrelText's measuring, cutting and
 * rendering with real font metrics, and last a text measured through the controller. Expected
 * values are mostly relations between two measurements, such as wide against narrow, so they do
 * not depend on exact glyph widths. The tests with rectangles share kCtx, whose scale turns pixels
 * into layout units.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_widgets::vantrel_text {
namespace {

const LayoutContext kCtx{1000.0f, 1000.0f, 1.0f};  // 1 logical px = 0.002 units

// For "Hello world" with limit 8 the search over 11 clusters tries 6 (9 bytes with the dots, too
// long), then 3, 4 and 5, which all pass, and so keeps "Hello". The empty text still yields the
// mark, because ellipsize itself does not ask whether the whole text fits.
TEST(Ellipsize, LongestPrefixThatFits) {
  // Fits while at most `limit` bytes: a predicate with no fonts behind it.
  struct Case {
    const char* text;
    std::size_t limit;
    const char* want;
  } cases[] = {
      {"Hello world", 8, "Hello..."},
      {"Hello world", 3, "..."},
      {"Hello world", 2, "..."},  // not even the dots fit: still the dots
      {"h\xC3\xA9llo", 6, "h\xC3\xA9..."},  // whole code points only
      {"", 10, "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ellipsize(c.text, [&](std::string_view s) { return s.size() <= c.limit; }), c.want);
  }
}

TEST(Text, MeasuresLinesAndPadding) {
  VantrelText empty;
  empty.font_size = 14;
  empty.line_height = 20;
  empty.padding_y = 6;
  EXPECT_FLOAT_EQ(*empty.height_for_width(300, kCtx), 20 + 12);
  empty.padding_y = -6;  // negative padding behaves as 0
  EXPECT_FLOAT_EQ(*empty.height_for_width(300, kCtx), 20);

  VantrelText word("Calendar");
  word.padding_x = 10;
  const float one = *word.intrinsic_width(kCtx);
  word.padding_x = -10;
  // With padding 10 the width is the word plus 20, so a difference of exactly 20 shows that -10
  // counts as 0; taken literally it would give 40.
  EXPECT_NEAR(*word.intrinsic_width(kCtx), one - 20, 1e-3);
  EXPECT_GT(one, 20.0f);

  VantrelText para("one two three four five six seven eight nine ten");
  para.wrap = true;
  const float narrow = *para.height_for_width(60, kCtx), wide = *para.height_for_width(2000, kCtx);
  EXPECT_GT(narrow, wide);
  EXPECT_FLOAT_EQ(wide, 20);
  // Without wrapping the width passed in no longer matters: even at 60 the height is a single
  // line.
  para.wrap = false;
  EXPECT_FLOAT_EQ(*para.height_for_width(60, kCtx), 20);
}

TEST(Text, EditorLayoutMatchesTheCachedSize) {
  // The second style byte asks for word wrap, without which the 80 px limit would still give one
  // line.
  const auto request = text_request("first line of a longer paragraph", 80, 14, 20, {0, 1});
  const vantrel_glyph::TextLayout layout = layout_editor_text(request);
  const TextSize size = layout_text_cached(request);
  EXPECT_GT(layout.lines.size(), 1u);
  // Exact equality is meant, since both calls read width and height from a layout of the same
  // request.
  EXPECT_EQ(layout.height, size.height);
  EXPECT_EQ(layout.width, size.width);
  EXPECT_FALSE(layout.glyphs.empty());
}

TEST(Text, EllipsisCutsOnlyWhatDoesNotFit) {
  VantrelText t("Wednesday afternoon");
  t.overflow = TextOverflow::Ellipsis;
  const float full = text_line_width(t.text, 14, 20, t.request_style());
  // Widths in pixels become units through the factor 0.002; the 4 px of slack keep rounding from
  // deciding the case.
  const Rect roomy{0, 0, (full + 4) * 0.002f, 0.1f};
  EXPECT_EQ(t.shown_text(roomy, kCtx), t.text);

  const Rect tight{0, 0, full * 0.6f * 0.002f, 0.1f};
  const std::string cut = t.shown_text(tight, kCtx);
  ASSERT_GT(cut.size(), 3u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  EXPECT_LE(text_line_width(cut, 14, 20, t.request_style()), full * 0.6f);
  // One more character would not fit.
  const std::string longer = t.text.substr(0, cut.size() - 3 + 1) + "...";
  EXPECT_GT(text_line_width(longer, 14, 20, t.request_style()), full * 0.6f);

  // 0.001 units is half a pixel, too narrow even for the dots, which are returned all the same.
  EXPECT_EQ(t.shown_text(Rect{0, 0, 0.001f, 0.1f}, kCtx), "...");
  t.overflow = TextOverflow::Visible;
  EXPECT_EQ(t.shown_text(Rect{0, 0, 0.001f, 0.1f}, kCtx), t.text);
}

TEST(Text, RenderPlacesOneRunInTheContentBox) {
  VantrelText t("Agenda");
  t.padding_x = 10;
  t.padding_y = 5;
  t.override_colour = 0xff00ff00u;
  DisplayList list;
  // The rectangle is centred on the origin with y pointing up. Its left edge is -0.2 and 10 px of
  // padding is 0.02, giving -0.18; its top is 0.05 less 0.01, giving 0.04. The box keeps 0.4 -
  // 0.04 = 0.36.
  t.render(list, Rect{0, 0, 0.4f, 0.1f}, kCtx);
  ASSERT_EQ(list.texts.size(), 1u);
  const TextPrimitive& run = list.texts[0];
  EXPECT_EQ(run.text, "Agenda");
  EXPECT_NEAR(run.origin_x, -0.18f, 1e-6);
  EXPECT_NEAR(run.origin_y, 0.04f, 1e-6);
  EXPECT_NEAR(run.box_width, 0.36f, 1e-6);
  EXPECT_EQ(run.font_size, 14.0f);
  EXPECT_EQ(run.spans.at(0).colour, 0xff00ff00u);

  struct Case {
    std::uint8_t align;
    float edge;  // where the fitted box sits
  } cases[] = {{0, -0.18f}, {1, 0.18f}, {2, 0.0f}};
  for (const auto& c : cases) {
    t.fit_width = true;
    t.alignment = c.align;
    DisplayList fitted;
    t.render(fitted, Rect{0, 0, 0.4f, 0.1f}, kCtx);
    const TextPrimitive& f = fitted.texts[0];
    EXPECT_LT(f.box_width, 0.36f);
    // Each alignment pins a different point of the shrunken box: the left edge for 0, the right
    // edge for 1, the middle for 2.
    const float at = c.align == 0 ? f.origin_x : c.align == 1 ? f.origin_x + f.box_width : f.origin_x + f.box_width / 2;
    EXPECT_NEAR(at, c.edge, 1e-5);
    EXPECT_EQ(f.style_bytes[kAlignByte], c.align);
  }
}

TEST(Text, ColumnOfTextsMeasuredByController) {
  using namespace vantrel_controller;
  auto c = controller_new(kCtx);
  const WidgetId root = controller_insert_widget(*c, std::nullopt, Rect{0, 0, 1, 1}, {}, std::make_unique<VantrelText>("Root"));
  auto long_text = std::make_unique<VantrelText>("alpha beta gamma delta epsilon zeta eta theta iota kappa");
  long_text->wrap = true;
  const WidgetId id = controller_insert_child(*c, root, Rect{0, 0, 0.2f, 0.04f}, {}, std::move(long_text));
  // The ten words cannot share one 20 px line at width 80, so a greater height shows that the
  // controller's measurement takes wrapping into account.
  EXPECT_GT(*controller_measure_content_height(*c, id, 80), 20.0f);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text
