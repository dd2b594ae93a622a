// One key typed at the end (or with the caret in the middle: second
// argument 1) of a long single-line input, as when a user types
// an event title, with the frame it causes: the input drawn into a display
// list, the renderer laying the drawn text out on its own engine, and the
// caret placed for the input method. A key must cost what it changed: the
// time, the glyphs shaped and the pieces of text looked up in the shaping
// cache stay those of one word however long the title.

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>

#include "vantrelGlyph/glyph_engine.h"
#include "vantrelGlyph/shaping_count.h"
#include "vantrelGlyph/text_layout.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace {

using namespace qim::vantrel_widgets;
using qim::vantrel_widgets::vantrel_text_input::VantrelTextInput;
namespace vg = qim::vantrel_glyph;

const LayoutContext kCtx{1920.0f, 1080.0f, 1.0f};
const Rect kField{0.0f, 0.0f, 480.0f / 960.0f, 40.0f / 540.0f};  // 480 × 40 px
constexpr std::size_t kKeysPerTitle = 100;

// Words of 2 to 9 random letters, each with a space after it.
std::string random_words(std::mt19937& rng, std::size_t length) {
  std::string text;
  while (text.size() < length) {
    const std::size_t word = 2 + rng() % 8;
    for (std::size_t i = 0; i < word && text.size() < length; ++i) text += static_cast<char>('a' + rng() % 26);
    if (text.size() < length) text += ' ';
  }
  return text;
}

void BM_TitleKeystroke(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  const bool mid_text = state.range(1) != 0;
  std::mt19937 rng(93);
  auto renderer_engine = vg::font_registry_load_builtin();
  vg::TextLayout renderer_layout;
  VantrelTextInput input;
  input.set_focused(true);
  std::string keys;
  std::size_t typed = 0;

  const auto frame = [&] {
    DisplayList list;
    input.render(list, kField, kCtx);
    vg::TextLayoutRequest request;
    request.text = input.text;
    request.font_size = qim::vantrel_theme::theme().input_text_size * kCtx.scale;
    request.line_height = qim::vantrel_theme::theme().line_height * kCtx.scale;
    vg::glyph_layout_text(renderer_layout, *renderer_engine, request);
    benchmark::DoNotOptimize(input.caret_rect(kField, kCtx));
  };
  // A new title of `length` characters, drawn once untimed, and the keys to type into it.
  const auto new_title = [&] {
    input.set_text(random_words(rng, length));
    if (mid_text) input.caret = length / 2;  // between two letters or at a space: both are boundaries
    keys = random_words(rng, kKeysPerTitle);
    typed = 0;
    frame();
  };
  new_title();

  double total_ms = 0.0;
  std::uint64_t shaped = 0, looked_up = 0;
  for (auto _ : state) {
    if (typed == keys.size()) {
      state.PauseTiming();
      new_title();
      state.ResumeTiming();
    }
    const std::uint64_t before = vg::glyphs_shaped(), pieces_before = vg::shaping_pieces_looked_up();
    const auto start = std::chrono::steady_clock::now();
    input.text_input(std::string_view(keys).substr(typed++, 1));
    frame();
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    shaped += vg::glyphs_shaped() - before;
    looked_up += vg::shaping_pieces_looked_up() - pieces_before;
  }
  state.counters["time_ms"] = benchmark::Counter(total_ms, benchmark::Counter::kAvgIterations);
  state.counters["glyphs_shaped"] = benchmark::Counter(static_cast<double>(shaped), benchmark::Counter::kAvgIterations);
  state.counters["pieces_looked_up"] =
      benchmark::Counter(static_cast<double>(looked_up), benchmark::Counter::kAvgIterations);
}
// The empty title is the floor a key into the long one is measured against.
BENCHMARK(BM_TitleKeystroke)->Args({0, 0})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
