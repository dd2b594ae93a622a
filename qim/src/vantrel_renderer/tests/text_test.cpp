// Scene text: the layout cache, text runs and glyph instances.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gpu/recording/recording_backend.h"
#include "vantrelGlyph/glyph_engine.h"
#include "vantrelGlyph/text_layout.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_settings.h"
#include "vantrel_renderer/runtime_renderer_surface.h"
#include "vantrel_renderer/text_layout_cache.h"
#include "scene_fixture.h"

namespace qim::vantrel_renderer {
namespace {

using gpu::recording::CallKind;

vantrel_glyph::GlyphEngine& engine() {
  static auto e = vantrel_glyph::font_registry_load_builtin();
  return *e;
}

vantrel_glyph::TextLayoutRequest request(std::string_view text) {
  vantrel_glyph::TextLayoutRequest r;
  r.text = text;
  r.font_size = 16;
  r.line_height = 20;
  return r;
}

TEST(TextLayoutCache, QuantisedWidthsShareAKeyAndHugeOnesStayExact) {
  EXPECT_EQ(quantise_length(101.0f, 2.0f), 102.0f);
  EXPECT_EQ(quantise_length(101.9f, 2.0f), 102.0f);
  EXPECT_EQ(quantise_length(2'000'000.0f, 2.0f), 2'000'000.0f);
  EXPECT_EQ(quarter_pixel_length(13.13f), 13.25f);
}

TEST(TextLayoutCache, SecondLookupHitsAndAHashCollisionNeverSharesALayout) {
  TextLayoutCache cache;
  auto r = request("Hello");
  const TextLayoutKey key = text_layout_key(r, false);
  EXPECT_FALSE(cache.get_or_layout(key, r, engine(), 1, 16).hit);
  EXPECT_TRUE(cache.get_or_layout(key, r, engine(), 1, 16).hit);
  // A different text forced under the same key (as a crafted collision would).
  auto other = request("Hello, world");
  auto result = cache.get_or_layout(key, other, engine(), 1, 16);
  EXPECT_FALSE(result.hit);
  EXPECT_GT(result.layout->glyphs.size(), 5u);
}

TEST(TextLayoutCache, EntriesLiveTheirRetentionAndShortLivedOnesEight) {
  TextLayoutCache cache;
  auto a = request("kept"), b = request("brief");
  cache.get_or_layout(text_layout_key(a, false), a, engine(), 1, 16);
  cache.get_or_layout(text_layout_key(b, true), b, engine(), 1, 8);
  EXPECT_EQ(cache.evict(9, 1024), 0u);
  EXPECT_EQ(cache.evict(10, 1024), 1u);  // the short-lived one, 9 epochs idle
  EXPECT_EQ(cache.evict(17, 1024), 0u);
  EXPECT_EQ(cache.evict(18, 1024), 1u);
}

TEST(TextLayoutCache, SoftLimitRemovesOnlyIdleEntriesOldestFirst) {
  TextLayoutCache cache;
  std::vector<std::string> texts;
  for (int i = 0; i < 1100; ++i) texts.push_back("t" + std::to_string(i));
  for (int i = 0; i < 1100; ++i) {
    auto r = request(texts[static_cast<std::size_t>(i)]);
    cache.get_or_layout(text_layout_key(r, false), r, engine(), i < 200 ? 1 : 2, 16);
  }
  EXPECT_EQ(cache.evict(2, 1024), 76u);
  EXPECT_EQ(cache.size(), 1024u);
  EXPECT_FALSE(cache.find(text_layout_key(request(texts[0]), false)));
  EXPECT_TRUE(cache.find(text_layout_key(request(texts[199]), false)));
  EXPECT_EQ(cache.evict(2, 10), 124u) << "entries used in the current epoch are never removed";
}

struct TextFrames {
  std::shared_ptr<gpu::Instance> instance;
  std::shared_ptr<gpu::Surface> surface;
  RenderContext context;
  explicit TextFrames(std::shared_ptr<gpu::Instance> i, std::uint64_t id) : instance(std::move(i)) {
    surface = *instance->create_headless_surface();
    context = std::move(*render_context_create(RenderSurface{instance, surface, nullptr, 96, 32},
                                               {std::make_shared<interop::DeviceHealth>(), id}));
  }
  Renderer& r() { return *context.renderer; }
};

// A run of black 16 px text on 20 px lines, its box's top left at `position`.
TextDraw black_text(std::string text, Vec2 position, Vec2 size) {
  TextDraw t;
  t.text = std::make_shared<const std::string>(std::move(text));
  t.position = position;
  t.size = size;
  t.font_size = 16;
  t.line_height = 20;
  t.colour = 0xff000000u;
  return t;
}

std::shared_ptr<const PreparedItems> text_scene(std::uint32_t colour = 0xff000000u) {
  const testing::Surface s{96, 32};
  TextDraw t;
  t.text = std::make_shared<const std::string>("Hello");
  t.position = s.centre(4, 4, 4, 4);
  t.size = s.size(0, 0, 88, 24);
  t.font_size = 16;
  t.line_height = 20;
  t.colour = colour;
  RenderItem it = testing::item(1);
  it.texts = std::make_shared<const std::vector<TextDraw>>(std::vector{t});
  return std::make_shared<PreparedItems>(PreparedItems{it});
}

TEST(SceneText, TinyBoxesAreSkippedAndBottomOrCentredTextHangsLower) {
  struct Case {
    float width_px, height_px;
    std::optional<std::array<float, 2>> visible;
    std::uint8_t vertical_align;
    bool drawn;
    float offset_share;  // of the free height below the layout
  };
  const Case cases[] = {
      {0.5f, 50, std::nullopt, 0, false, 0},   // under two pixels wide
      {80, 50, {{10.25f, 10.75f}}, 0, false, 0},  // the visible range leaves under two pixels
      {80, 50, std::nullopt, 0, true, 0},
      {80, 50, std::nullopt, 3, true, 1},
      {80, 50, std::nullopt, 2, true, 0.5f},
  };
  auto recording = std::make_shared<gpu::recording::RecordingInstance>(gpu::recording::Options{});
  std::uint64_t id = 1310;
  for (const Case& c : cases) {
    TextFrames f(recording, id++);
    const testing::Surface s{96, 64};
    TextDraw t;
    t.text = std::make_shared<const std::string>("Hello");
    t.position = s.centre(24, 8, 24, 8);  // exact in NDC: (-0.5, 0.75)
    t.size = s.size(0, 0, c.width_px, c.height_px);
    t.font_size = 16;
    t.line_height = 20;
    t.colour = 0xff000000u;
    t.visible_range = c.visible;
    t.vertical_align = c.vertical_align;
    RenderItem it = testing::item(1);
    it.texts = std::make_shared<const std::vector<TextDraw>>(std::vector{t});
    renderer_render_frame(f.r(), testing::request(std::make_shared<PreparedItems>(PreparedItems{it}), 96, 64));
    const auto& runs = f.r().batches.batches().at(0).text_runs;
    ASSERT_EQ(runs.size(), c.drawn ? 1u : 0u) << c.width_px;
    if (!c.drawn) {
      EXPECT_EQ(f.r().text_cache.size(), 0u) << "a skipped text is not laid out";
      continue;
    }
    const auto* layout = f.r().text_cache.find(runs[0].key);
    ASSERT_NE(layout, nullptr);
    ASSERT_LT(layout->height, 50.0f);
    EXPECT_FLOAT_EQ(runs[0].origin_y - 8.0f, c.offset_share * (50.0f - layout->height)) << int{c.vertical_align};
  }
}

TEST(SceneText, UnchangedSecondFrameReusesLayoutsAndGlyphInstances) {
  auto recording = std::make_shared<gpu::recording::RecordingInstance>(gpu::recording::Options{});
  TextFrames f(recording, 1301);
  auto items = text_scene();
  renderer_render_frame(f.r(), testing::request(items, 96, 32));
  ASSERT_EQ(f.r().plan.glyphs.size(), 1u);
  EXPECT_EQ(f.r().plan.glyphs[0].count, 5u);
  EXPECT_GE(recording->journal()->count(CallKind::WriteTexture, "qim glyph alpha atlas texture"), 4u);
  recording->journal()->clear();
  auto changed = std::make_shared<PreparedItems>(*items);
  (*changed)[0].content_revision = 2;  // rebuilt, same text: the layout comes from the cache
  renderer_render_frame(f.r(), testing::request(changed, 96, 32));
  EXPECT_EQ(recording->journal()->count(CallKind::WriteTexture), 0u) << "glyphs are uploaded once per atlas";
  EXPECT_EQ(f.r().text_cache.size(), 1u);
}

// A label that fills its box to the last quarter pixel, as a label measured
// to fit does: the vowel sign and nasal mark of its last cluster have no
// advance, so their pen stands on the box's right edge while their ink lies
// over the letter before them. Each glyph of the run is drawn.
TEST(SceneText, MarksOfALastClusterEndingOnTheBoxEdgeAreDrawn) {
  auto recording = std::make_shared<gpu::recording::RecordingInstance>(gpu::recording::Options{});
  const std::string word = "\xE0\xA4\x95\xE0\xA4\xB0\xE0\xA5\x87\xE0\xA4\x82";  // "kareṃ": ka, ra, e, anusvara
  vantrel_glyph::TextLayout shaped;
  vantrel_glyph::TextLayoutRequest unbounded = request(word);
  unbounded.max_width = INFINITY;
  vantrel_glyph::glyph_layout_text(shaped, engine(), unbounded);
  ASSERT_GE(shaped.glyphs.size(), 3u);
  ASSERT_EQ(shaped.glyphs.back().advance, 0.0f) << "the marks come last, with no advance";
  std::uint64_t id = 1320;
  for (const float over : {0.0f, 0.2f}) {  // the label a fifth of a pixel over, as measuring allows
    SCOPED_TRACE(over);
    TextFrames f(recording, id++);
    const testing::Surface s{96, 32};
    constexpr float kRight = 60.0f;
    const float left = kRight - shaped.width + over;
    const TextDraw t = black_text(word, {left / s.width * 2 - 1, 1 - 4 / s.height * 2}, s.size(left, 4, kRight, 28));
    RenderItem it = testing::item(1);
    it.texts = std::make_shared<const std::vector<TextDraw>>(std::vector{t});
    renderer_render_frame(f.r(), testing::request(std::make_shared<PreparedItems>(PreparedItems{it}), 96, 32));
    std::uint32_t drawn = 0;
    for (const auto& range : f.r().plan.glyphs) drawn += range.count;
    EXPECT_EQ(drawn, shaped.glyphs.size());
  }
}

// A single line far longer than its clip, as a long title scrolled in its
// field: only the glyphs that can show are instanced, and it draws the
// pixels of its first words alone.
TEST(SceneText, ALineLongerThanItsClipInstancesOnlyWhatShows) {
  std::string long_line;
  while (long_line.size() < 4000) long_line += "weekly planning notes ";
  std::size_t instanced[2] = {};
  std::vector<std::uint8_t> pixels[2];
  const std::string texts[2] = {long_line.substr(0, 44), long_line};
  for (int n = 0; n < 2; ++n) {
    TextFrames f(gpu::create_instance({gpu::BackendSet::only(gpu::Backend::Gl)}), 1330 + n);
    const testing::Surface s{96, 32};
    TextDraw t;
    t.text = std::make_shared<const std::string>(texts[n]);
    t.position = s.centre(4, 4, 4, 4);
    t.size = s.size(0, 0, 40'000, 24);  // the field's text box: the whole line
    t.font_size = 16;
    t.line_height = 20;
    t.colour = 0xff000000u;
    RenderItem it = testing::item(1);
    it.texts = std::make_shared<const std::vector<TextDraw>>(std::vector{t});
    it.content_clip.kind = ContentClipKind::Rect;
    it.content_clip.centre = s.centre(4, 4, 70, 28);
    it.content_clip.size = s.size(4, 4, 70, 28);
    renderer_render_frame(f.r(), testing::request(std::make_shared<PreparedItems>(PreparedItems{it}), 96, 32));
    for (const auto& range : f.r().plan.glyphs) instanced[n] += range.count;
    pixels[n] = *f.r().device->read_texture(*f.surface->acquire().texture);
  }
  EXPECT_GT(instanced[0], 4u);
  EXPECT_EQ(instanced[1], instanced[0]);
  EXPECT_TRUE(pixels[1] == pixels[0]) << "the long line draws other pixels";
}

TEST(SceneText, TextIsDrawnInItsColourInsideItsBox) {
  TextFrames f(gpu::create_instance({gpu::BackendSet::only(gpu::Backend::Gl)}), 1302);
  renderer_render_frame(f.r(), testing::request(text_scene(0xff0000ffu), 96, 32));  // red, opaque
  auto px = *f.r().device->read_texture(*f.surface->acquire().texture);
  int inked = 0, stray = 0;
  for (std::uint32_t y = 0; y < 32; ++y)
    for (std::uint32_t x = 0; x < 96; ++x) {
      const std::size_t i = (std::size_t{y} * 96 + x) * 4;
      const bool ink = px[i + 1] < 200;  // green drops where red text covers white
      if (!ink) continue;
      if (x >= 4 && x < 92 && y >= 4 && y < 28) {
        ++inked;
        EXPECT_GT(px[i], 200) << "text pixels are red";
      } else {
        ++stray;
      }
    }
  EXPECT_GT(inked, 40);
  EXPECT_EQ(stray, 0);
}

}  // namespace
}  // namespace qim::vantrel_renderer

namespace qim::vantrel_renderer {
namespace {

TEST(SceneText, UnderlinesAndSpanBackgroundsAreDrawnAroundTheirSpans) {
  TextFrames f(gpu::create_instance({gpu::BackendSet::only(gpu::Backend::Gl)}), 1303);
  const testing::Surface s{96, 32};
  vantrel_glyph::TextSpan underlined;
  underlined.start = 0;
  underlined.end = 5;
  underlined.decorated = true;
  underlined.decoration_color = vantrel_glyph::Rgba8{255, 0, 0, 255};
  underlined.background_color = vantrel_glyph::Rgba8{0, 0, 255, 255};
  TextDraw t = black_text("_____", s.centre(4, 4, 4, 4), s.size(0, 0, 88, 24));
  t.spans = std::make_shared<const std::vector<vantrel_glyph::TextSpan>>(std::vector{underlined});
  RenderItem it = testing::item(1);
  it.texts = std::make_shared<const std::vector<TextDraw>>(std::vector{t});
  renderer_render_frame(f.r(), testing::request(std::make_shared<PreparedItems>(PreparedItems{it}), 96, 32));
  ASSERT_EQ(f.r().plan.underlines.size(), 1u);
  auto px = *f.r().device->read_texture(*f.surface->acquire().texture);
  int red = 0, blue = 0;
  for (std::size_t i = 0; i < px.size(); i += 4) {
    if (px[i] > 200 && px[i + 1] < 60 && px[i + 2] < 60) ++red;
    if (px[i] < 60 && px[i + 1] < 60 && px[i + 2] > 200) ++blue;
  }
  EXPECT_GT(red, 10) << "the underline";
  EXPECT_GT(blue, 50) << "the span background";
}

// Typing in one field lays its text out anew at every key, while a label
// beside it stays as it was: the label's layout never goes while it is
// drawn, and the typed texts' old layouts go within their retention and a
// few builds more, however long the typing.
TEST(SceneText, TypingKeepsTheLayoutsInUseAndLetsTheReplacedOnesGo) {
  auto recording = std::make_shared<gpu::recording::RecordingInstance>(gpu::recording::Options{});
  TextFrames f(recording, 1340);
  const testing::Surface s{96, 32};
  RenderItem label = testing::item(1);
  label.texts = std::make_shared<const std::vector<TextDraw>>(
      std::vector{black_text("Hello", s.centre(4, 4, 4, 4), s.size(0, 0, 40, 24))});
  std::string typed;
  auto frame = [&](std::uint64_t n) {
    RenderItem field = testing::item(2);
    field.content_revision = n;
    field.texts = std::make_shared<const std::vector<TextDraw>>(
        std::vector{black_text(typed, s.centre(48, 4, 48, 4), s.size(0, 0, 44, 24))});
    renderer_render_frame(f.r(), testing::request(std::make_shared<PreparedItems>(PreparedItems{label, field}), 96, 32, n));
  };
  std::uint64_t n = 1;
  for (; n <= 3; ++n) frame(n);
  const std::uint64_t retention = settings::text_layout_cache_retention_epochs();
  for (; n <= 3 + 5 * retention; ++n) {
    typed += static_cast<char>('a' + n % 26);
    frame(n);
    const auto& runs = f.r().batches.batches().at(0).text_runs;
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_NE(f.r().text_cache.find(runs[0].key), nullptr) << "the label's layout, at key " << n;
    ASSERT_LE(f.r().text_cache.size(), retention + 8) << "the typed texts' old layouts, at key " << n;
  }
  EXPECT_EQ(f.r().plan.glyphs.empty(), false);
}

// A long line in a field that clips it, scrolled so the clip cuts glyphs at
// every fraction of a pixel: the glyphs looked up and the instances made
// when only the stretch the clip lets show is looked at are those made
// when every glyph of the line is.
TEST(SceneText, ALongClippedLineMakesTheGlyphsItMakesGlyphByGlyph) {
  auto recording = std::make_shared<gpu::recording::RecordingInstance>(gpu::recording::Options{});
  const testing::Surface s{320, 32};
  std::string line;
  while (line.size() < 2'000) line += "Weekly planning, notes & WAVE ";
  for (int n = 0; n < 12; ++n) {
    const float scroll = 3000.0f + 7.3f * static_cast<float>(n);  // pixels of the line scrolled out on the left
    SCOPED_TRACE(scroll);
    TextFrames halved(recording, 1350 + 2 * static_cast<std::uint64_t>(n)), whole(recording, 1351 + 2 * static_cast<std::uint64_t>(n));
    whole.r().glyph_lines_halved = false;
    RenderItem it = testing::item(1);
    const float left = 40 - scroll;
    it.texts = std::make_shared<const std::vector<TextDraw>>(
        std::vector{black_text(line, {left / s.width * 2 - 1, 1 - 4 / s.height * 2}, s.size(0, 0, 20'000, 24))});
    it.content_clip.kind = ContentClipKind::Rect;
    it.content_clip.centre = s.centre(40, 0, 240, 32);
    it.content_clip.size = s.size(40, 0, 240, 32);
    auto items = std::make_shared<PreparedItems>(PreparedItems{it});
    for (TextFrames* f : {&halved, &whole}) {
      f->r().texts_cut_to_views = n % 2 == 0;  // with and without the view's made box
      renderer_render_frame(f->r(), testing::request(items, 320, 32));
    }
    const auto& a = halved.r().batches.batches().at(0).plan_cache;
    const auto& b = whole.r().batches.batches().at(0).plan_cache;
    ASSERT_TRUE(a && b);
    EXPECT_GT(a->instances.size(), 10u);
    EXPECT_TRUE(a->keys == b->keys) << "the glyphs looked up";
    ASSERT_EQ(a->instances.size(), b->instances.size());
    EXPECT_EQ(std::memcmp(a->instances.data(), b->instances.data(), a->instances.size() * sizeof(GlyphInstance)), 0);
  }
}

}  // namespace
}  // namespace qim::vantrel_renderer
