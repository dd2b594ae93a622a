// The sign-in logo's own work for one 60 Hz frame, on the UI thread, well
// into its endless cycle (168 × 168 px):
//   BM_LogoFrame/quads: the figure stepped and its quads laid out;
//   BM_LogoFrame/layer: the same, then composited into the one layer the
//     renderer draws. Counters per frame: quads (the figure's), pixels_blended
//     (the layer's writes) and drawn_quads (what reaches the renderer).

#include <benchmark/benchmark.h>

#include <chrono>

#include "animated_logo/animated_logo.h"

namespace {

using qim_app_shared::animated_logo::AnimatedLogo;
using qim::vantrel_widgets::DisplayList;
using qim::vantrel_widgets::Instant;
using qim::vantrel_widgets::LayoutContext;
using qim::vantrel_widgets::Rect;

const LayoutContext kCtx{768, 900, 1};
const Rect kLocal{0, 0, 2 * 168.0f / 768, 2 * 168.0f / 900};

template <bool kLayer>
void logo_frames(benchmark::State& state) {
  AnimatedLogo logo;
  Instant now{std::chrono::seconds(1000)};
  logo.clock_start(now);
  const auto tick = [&] {
    now += std::chrono::microseconds(16'667);
    logo.advance_animation(now, kCtx);
  };
  for (int i = 0; i < 1200; ++i) tick();  // past the introduction
  double quads = 0, drawn = 0;
  DisplayList list;
  for (auto _ : state) {
    tick();
    list.images.clear();
    if constexpr (kLayer) logo.render(list, kLocal, kCtx);
    else logo.draw_quads(list, kLocal, kCtx);
    benchmark::DoNotOptimize(list.images.data());
    drawn += static_cast<double>(list.images.size());
    quads += static_cast<double>(logo.figure.particles.size() + logo.figure.tiles.size() + logo.figure.sparks.size());
  }
  const double n = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  state.counters["quads"] = quads / n;
  state.counters["drawn_quads"] = drawn / n;
  if constexpr (kLayer) state.counters["pixels_blended"] = static_cast<double>(logo.layer_pixels_blended());
}

void BM_LogoFrame_quads(benchmark::State& state) { logo_frames<false>(state); }
void BM_LogoFrame_layer(benchmark::State& state) { logo_frames<true>(state); }
BENCHMARK(BM_LogoFrame_quads)->Name("BM_LogoFrame/quads")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LogoFrame_layer)->Name("BM_LogoFrame/layer")->Unit(benchmark::kMicrosecond);

}  // namespace
