// Shaping and layout of a 1,000-word multilingual paragraph: cold and cached
// (the same request again).
//
// A cold iteration lays out on a fresh engine: new HarfBuzz faces and fonts,
// and empty shaped-text, paragraph and raster caches, so every run is shaped
// again. What a thread keeps between layouts whatever the engine survives, as
// in a running program: ICU's break iterators, the working lists, the free
// list of large blocks (the last layout's glyph list and shaped-text storage
// are reused as memory, not as results) and the face chosen for a single
// character, which depends only on the carried faces.

#include <cmath>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <hb.h>

#include "vantrelGlyph/engine_internal.h"
#include "vantrelGlyph/glyph_engine.h"
#include "vantrelGlyph/glyph_raster.h"
#include "vantrelGlyph/line_breaks.h"
#include "vantrelGlyph/paragraph_shaping.h"
#include "vantrelGlyph/text_layout.h"

namespace {

using namespace qim::vantrel_glyph;

std::string multilingual_paragraph() {
  const char* words[] = {
      "calendar", "meeting", "tomorrow", "\xD8\xA7\xD9\x84\xD8\xA3\xD8\xB1\xD8\xA8\xD8\xB9\xD8\xA7\xD8\xA1",  // Arabic
      "\xD7\xA9\xD7\x91\xD7\x95\xD7\xA2",                                                              // Hebrew
      "\xE0\xA4\xAC\xE0\xA5\x88\xE0\xA4\xA0\xE0\xA4\x95",                                              // Devanagari
      "\xE4\xBC\x9A\xE8\xAE\xAE", "\xE3\x81\x82\xE3\x81\x97\xE3\x81\x9F", "\xED\x9A\x8C\xEC\x9D\x98",  // CJK
      "\xF0\x9F\x93\x85", "12:30", "Wellbeing"};
  std::string text;
  for (int i = 0; i < 1000; ++i) {
    if (i) text += ' ';
    text += words[i % (sizeof words / sizeof *words)];
  }
  return text;
}

TextLayoutRequest request(const std::string& text) {
  TextLayoutRequest r;
  r.text = text;
  r.max_width = 480;
  r.max_height = INFINITY;
  r.font_size = 14;
  r.line_height = 20;
  r.wrap = TextWrap::WordOrGlyph;
  return r;
}

void BM_LayoutCold(benchmark::State& state) {
  const std::string text = multilingual_paragraph();
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = font_registry_load_builtin();
    state.ResumeTiming();
    TextLayout out;
    glyph_layout_text(out, *engine, request(text));
    benchmark::DoNotOptimize(out.glyphs.data());
  }
}
BENCHMARK(BM_LayoutCold)->Unit(benchmark::kMillisecond);

// The floor BM_LayoutCold is measured against: the same paragraph cut into
// the same face runs (chosen untimed), each shaped by HarfBuzz with the same
// fonts, then broken greedily at spaces by advances. As a program doing only
// this would, it keeps one HarfBuzz buffer and resets it for each run, and
// looks the language up once, so the floor holds no work the layout could
// avoid too.
void BM_RawHarfBuzz(benchmark::State& state) {
  const std::string text = multilingual_paragraph();
  const auto req = request(text);
  std::vector<FaceRun> runs;
  {
    auto engine = font_registry_load_builtin();
    runs = split_face_runs(*engine, text, BuiltinFont::SansRegular);
  }
  hb_buffer_t* buf = hb_buffer_create();
  const hb_language_t language = hb_language_from_string("en-US", -1);
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = font_registry_load_builtin();
    state.ResumeTiming();
    std::size_t lines = 1;
    float width = 0, since_space = 0;
    for (const FaceRun& run : runs) {
      FaceFile& face = engine->impl().face(run.font, FontWeight::Normal);
      hb_buffer_reset(buf);
      hb_buffer_add_utf8(buf, text.data(), int(text.size()), unsigned(run.start), int(run.end - run.start));
      hb_buffer_set_language(buf, language);
      hb_buffer_guess_segment_properties(buf);
      hb_shape(face.hb_font, buf, nullptr, 0);
      unsigned n = 0;
      const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
      const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
      const float scale = req.font_size / float(face.upem);
      for (unsigned i = 0; i < n; ++i) {
        const float advance = float(pos[i].x_advance) * scale;
        if (text[info[i].cluster] == ' ') {
          since_space = 0;
        } else if (width + advance > req.max_width && width > since_space) {
          ++lines;
          width = since_space;
        }
        width += advance;
        since_space += advance;
      }
    }
    benchmark::DoNotOptimize(lines);
  }
  hb_buffer_destroy(buf);
}
BENCHMARK(BM_RawHarfBuzz)->Unit(benchmark::kMillisecond);

// The line-break finder alone over the paragraph: the one ICU pass every
// layout makes before shaping.
void BM_LineBreakKinds(benchmark::State& state) {
  const std::string text = multilingual_paragraph();
  std::vector<BreakKind> kinds;
  for (auto _ : state) {
    line_break_kinds(text, kinds);
    benchmark::DoNotOptimize(kinds.data());
  }
}
BENCHMARK(BM_LineBreakKinds)->Unit(benchmark::kMicrosecond);

// Lays `text` out once untimed, then times layouts that reuse the engine's caches.
void layout_cached(benchmark::State& state, const std::string& text) {
  auto engine = font_registry_load_builtin();
  TextLayout out;
  glyph_layout_text(out, *engine, request(text));
  for (auto _ : state) {
    glyph_layout_text(out, *engine, request(text));
    benchmark::DoNotOptimize(out.glyphs.data());
  }
}

void BM_LayoutCached(benchmark::State& state) { layout_cached(state, multilingual_paragraph()); }
BENCHMARK(BM_LayoutCached)->Unit(benchmark::kMillisecond);

// The same paragraph without right-to-left words stays on the single-face path.
void BM_SingleFaceCached(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += (i % 3 == 0) ? "\xE4\xBC\x9A\xE8\xAE\xAE " : "meeting ";
  layout_cached(state, text);
}
BENCHMARK(BM_SingleFaceCached)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A long single-script paragraph on the rich path (one shaped run).
void BM_RichLatinCold(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "meeting ";
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = font_registry_load_builtin();
    state.ResumeTiming();
    auto r = request(text);
    r.rich = true;
    TextLayout out;
    glyph_layout_text(out, *engine, r);
    benchmark::DoNotOptimize(out.glyphs.data());
  }
}
BENCHMARK(BM_RichLatinCold)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Creating an engine parses the carried faces (no copy of their bytes).
void BM_EngineCreation(benchmark::State& state) {
  for (auto _ : state) {
    auto engine = font_registry_load_builtin();
    benchmark::DoNotOptimize(engine.get());
  }
}
BENCHMARK(BM_EngineCreation)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Rasterising every glyph of the multilingual paragraph on a fresh engine.
void BM_RasterizeCold(benchmark::State& state) {
  const std::string text = multilingual_paragraph();
  auto layout_engine = font_registry_load_builtin();
  TextLayout out;
  glyph_layout_text(out, *layout_engine, request(text));
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = font_registry_load_builtin();
    state.ResumeTiming();
    for (const auto& g : out.glyphs)
      benchmark::DoNotOptimize(glyph_rasterize(
          *engine, {.glyph_id = g.glyph_id, .size_quarter_px = g.size_quarter_px, .font = g.font, .weight = g.weight}));
  }
}
BENCHMARK(BM_RasterizeCold)->Unit(benchmark::kMillisecond);

}  // namespace
