/*
 * Pins the measuring cache's observable rules: how lengths are rounded, which requests share a
 * key, what a hit, a miss and an eviction do to the counters, and how styled runs turn into spans.
 * The cache is shared by the whole process, so the eviction case fills it with its own texts
 * before it counts anything and compares the layout counter with an earlier reading rather than
 * with zero. The helper `request` supplies an unwrapped, plain request that the cases then alter.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "vantrelGlyph/styled_spans.h"
#include "vantrelGlyph/text_measure.h"

namespace qim::vantrel_glyph {
namespace {

TEST(TextMeasure, QuantisesToQuarterPixels) {
  struct Case {
    float in, want;
  } cases[] = {{100.1f, 100.0f}, {100.12f, 100.0f}, {100.13f, 100.25f}, {10.125f, 10.25f},
               {0.3f, 1.0f},     {NAN, 1.0f},        {2000000.0f, 2000000.0f}};
  for (const auto& c : cases) EXPECT_EQ(text_quantize(c.in), c.want) << c.in;
  EXPECT_TRUE(std::isinf(text_quantize(INFINITY)));
}

// The request views `text` without copying it, so the string must outlive the request.
TextRequest request(std::string_view text) {
  TextRequest r;
  r.text = text;
  r.max_width = 200;
  r.max_height = 50;
  r.font_size = 14;
  r.line_height = 18;
  return r;
}

TEST(TextMeasure, KeysFollowQuantisationAndIgnoreIrrelevantHeight) {
  auto a = request("key"), b = request("key");
  a.max_width = 100.1f;
  b.max_width = 100.12f;
  EXPECT_EQ(text_measure_key(a), text_measure_key(b));
  b.max_width = 100.13f;
  EXPECT_NE(text_measure_key(a), text_measure_key(b));
  // Both widths skip the rounding, and their bit patterns still differ.
  a.max_width = 2000000;
  b.max_width = INFINITY;
  EXPECT_NE(text_measure_key(a), text_measure_key(b));
  // Without wrapping or overflow the height cannot matter.
  a = request("key");
  b = request("key");
  b.max_height = 500;
  EXPECT_EQ(text_measure_key(a), text_measure_key(b));
  a.wrap = b.wrap = TextWrap::Word;
  EXPECT_NE(text_measure_key(a), text_measure_key(b));
  // Colours enter the key even though layout ignores them.
  a = request("key");
  b = request("key");
  a.spans = {{.start = 0, .end = 1, .color = Rgba8{1, 2, 3, 4}}};
  b.spans = {{.start = 0, .end = 1, .color = Rgba8{1, 2, 3, 5}}};
  EXPECT_NE(text_measure_key(a), text_measure_key(b));
}

TEST(TextMeasure, KeyHashesStayTheSameAcrossBuilds) {
  // SipHash-1-3 with zero keys over the text and the spans' fields: pinned so
  // that a change of hasher cannot silently change every key.
  auto r = request("key");
  r.spans = {{.start = 0, .end = 3, .metrics = SpanMetrics{16, 20}, .color = Rgba8{1, 2, 3, 4}, .decorated = true}};
  const auto key = text_measure_key(r);
  EXPECT_EQ(key.text_hash, 0xd2be9c699e6469d0ull);
  EXPECT_EQ(key.span_hash, 0x8f4a2a599a77dbebull);
}

TEST(TextMeasure, CachesMostRecentlyUsedAndEvictsPast128) {
  std::vector<std::string> texts;
  for (int i = 0; i < 128; ++i) texts.push_back("filler " + std::to_string(i));
  // The cache is the process's: whatever earlier cases left in it, 128 other
  // texts measured now are all it holds, so the first text below is new to it.
  for (const auto& t : texts) text_measure(request(t));
  EXPECT_EQ(text_measure_stats().entries, 128u);
  const auto start = text_measure_stats().layouts;
  const float w = text_measure(request("first text"));
  EXPECT_GT(w, 0);
  EXPECT_EQ(text_measure(request("first text")), w);
  EXPECT_EQ(text_measure_stats().layouts, start + 1);
  // The cache now holds the first text and fillers 1 to 127. Filler 0 misses and drops filler 1,
  // which then misses in turn, and so on; storing filler 127 drops the first text.
  for (const auto& t : texts) text_measure(request(t));
  EXPECT_EQ(text_measure_stats().entries, 128u);
  const auto before = text_measure_stats().layouts;
  text_measure(request("first text"));
  EXPECT_EQ(text_measure_stats().layouts, before + 1);
}

TEST(TextMeasure, TinyFontIsLaidOutAtOnePixel) {
  auto r = request("x");
  r.font_size = 0.3f;
  std::uint16_t size = 0;
  // Size 0.3 is raised to 1 pixel, stored as 4 quarters.
  text_measure_with(r, [&](const TextLayout& l) { size = l.glyphs.at(0).size_quarter_px; });
  EXPECT_EQ(size, 4);
}

TEST(StyledSpans, RunsBecomeScaledSpans) {
  StyledRun runs[2];
  // 150 percent of 16 is 24, doubled by the scale to 48; the second run's 10 doubles to 20 and is
  // raised to its font's 32.
  runs[0] = {.start = 0, .end = 3, .font_size = 16, .line_height = 150, .line_height_percent = true};
  runs[1] = {.start = 3, .end = 5, .font_size = 16, .line_height = 10, .color = {9, 9, 9, 255}};
  StyledParagraph p{.text = "hello", .font_size = 12, .line_height = 14, .runs = runs, .box_width = 0,
                    .box_height = 0, .scale = 2};
  TextRequest r = text_spans_from_runs(p);
  ASSERT_EQ(r.spans.size(), 2u);
  EXPECT_EQ(r.spans[0].metrics->font_size, 32);
  EXPECT_EQ(r.spans[0].metrics->line_height, 48);
  EXPECT_EQ(r.spans[1].metrics->line_height, 32);  // never lower than the font
  EXPECT_EQ(r.spans[1].decoration_color, r.spans[1].color);
  EXPECT_EQ(r.max_width, 1);
  EXPECT_EQ(r.max_height, 1);
  EXPECT_TRUE(r.rich);
  EXPECT_TRUE(r.unbounded_height);
  EXPECT_EQ(r.wrap, TextWrap::WordOrGlyph);
  p.no_wrap = true;
  p.runs = {};
  r = text_spans_from_runs(p);
  EXPECT_TRUE(r.spans.empty());
  EXPECT_EQ(r.wrap, TextWrap::None);
  EXPECT_GT(text_measure(r), 0);
}

}  // namespace
}  // namespace qim::vantrel_glyph
