// Costs of the media widgets on the UI thread. Targets: a frame-set hit
// under 2 µs (the Lottie widget asks at every redraw); a cold 16 px set (the
// month view's celebration mark) under 33 ms, so its first paint costs at
// most two frames; one tick and render of the animated logo at full figure
// (t = 20 s) under 0.5 ms.
// BM_LogoFrame: one frame of the sign-in logo as the page steps it, 60 a
// second through a whole 20-second cycle of its endless part (bands, both
// captions, sparks): the figure's step and its drawing into a display list.
// Counter time_us: the CPU time of one frame, in microseconds.

#include <benchmark/benchmark.h>

#include <chrono>

#include "vantrel_lottie/lottie_source.h"
#include "animated_logo/animated_logo.h"

namespace {

using qim::vantrel_lottie::LottieSource;
using qim::vantrel_lottie::star_lottie;

void lottie_cold(benchmark::State& state, std::uint32_t side) {
  for (auto _ : state) {
    const LottieSource fresh("star", star_lottie().json());
    benchmark::DoNotOptimize(fresh.frames_for_size(side, side));
  }
}

void BM_LottieFrames_hit(benchmark::State& state) {
  // Only warms the cache; the loop below measures the hits.
  qim::ignore_result(star_lottie().frames_for_size(64, 64));
  for (auto _ : state) benchmark::DoNotOptimize(star_lottie().frames_for_size(64, 64));
}

void BM_WowLogo_tick_render(benchmark::State& state) {
  using namespace std::chrono;
  const qim::vantrel_widgets::LayoutContext ctx{1000, 1000, 1};
  const qim::vantrel_widgets::Rect local{0, 0, 0.336f, 0.336f};
  qim_app_shared::animated_logo::AnimatedLogo logo;
  const steady_clock::time_point start{seconds(1000)};
  logo.clock_start(start);
  auto now = start + seconds(20);
  logo.advance_animation(now, ctx);  // builds the atlas
  for (auto _ : state) {
    now += microseconds(8333);
    logo.advance_animation(now, ctx);
    qim::vantrel_widgets::DisplayList list;
    logo.render(list, local, ctx);
    benchmark::DoNotOptimize(list);
    if (now > start + seconds(21)) now = start + seconds(20);
  }
}

void BM_LogoFrame(benchmark::State& state) {
  using namespace std::chrono;
  const qim::vantrel_widgets::LayoutContext ctx{1000, 1000, 1};
  const qim::vantrel_widgets::Rect local{0, 0, 0.336f, 0.336f};  // 168 × 168 px
  qim_app_shared::animated_logo::AnimatedLogo logo;
  const steady_clock::time_point start{seconds(1000)};
  logo.clock_start(start);
  int frame = 15 * 60;
  logo.advance_animation(start + microseconds(16'667) * frame, ctx);  // builds the atlas
  for (auto _ : state) {
    if (++frame > 55 * 60) frame = 35 * 60;  // the cycle again: it repeats every 20 s
    logo.advance_animation(start + microseconds(16'667) * frame, ctx);
    qim::vantrel_widgets::DisplayList list;  // as the controller's, fresh for every render
    logo.render(list, local, ctx);
    benchmark::DoNotOptimize(list);
  }
  state.counters["time_us"] = benchmark::Counter(
      1e-6 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK_CAPTURE(lottie_cold, cold_16, 16)->Name("BM_LottieFrames/cold_16")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lottie_cold, cold_200, 200)->Name("BM_LottieFrames/cold_200")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LottieFrames_hit)->Name("BM_LottieFrames/hit");
BENCHMARK(BM_LogoFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WowLogo_tick_render)->Name("BM_WowLogo/tick_render")->Unit(benchmark::kMicrosecond);
