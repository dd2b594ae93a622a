// Controller and renderer CPU time per frame of a month page (42 day cells,
// 360 labelled event chips) on the recording backend, with the GPU work each
// frame asks for: buffers created and bytes uploaded per frame.
//   unchanged: the same scene again;
//   one_chip:  one chip changes colour;
//   scroll:    the month's rows scroll by translation;
//   scroll_by_rect: the month scrolls by moving its own rectangle.
// BM_MonthFrameGl: the same frames on the OpenGL backend (llvmpipe here) at
// 1280×800, each waited for until the GPU is done: the whole frame.

#include <benchmark/benchmark.h>

#include <unordered_map>

#include "gpu/recording/recording_backend.h"
#include "vantrel_renderer/scene_prepare/tests/month_scene.h"

namespace {

using namespace qim::vantrel_renderer;
using qim::gpu::recording::CallKind;

struct Month {
  testing::MonthScene scene{1280, 800};
  std::shared_ptr<qim::gpu::recording::RecordingInstance> instance =
      std::make_shared<qim::gpu::recording::RecordingInstance>(qim::gpu::recording::Options{});
  testing::MonthFrames frames{scene, instance, *instance->create_headless_surface(), 9100, 1280, 800};
  Month() {
    frames.frame();
    frames.frame();
  }
};

struct GlMonth {
  testing::MonthScene scene{1280, 800};
  std::shared_ptr<qim::gpu::Instance> instance =
      qim::gpu::create_instance({qim::gpu::BackendSet::only(qim::gpu::Backend::Gl)});
  testing::MonthFrames frames{scene, instance, *instance->create_headless_surface(), 9200, 1280, 800};
  GlMonth() {
    frames.frame();
    frames.frame();
  }
  void frame() {
    frames.frame();
    // Waits for the frame's work; a lost device shows in the measured frames.
    qim::ignore_result(frames.renderer().device->poll(qim::gpu::PollType::Wait));
  }
};

/// Batches built afresh since `before` (a batch's stamp is new each time it is built).
std::uint64_t rebuilt_since(const std::unordered_map<std::uint64_t, std::uint64_t>& before, const Renderer& r) {
  std::uint64_t rebuilt = 0;
  for (const SceneBatch& b : r.batches.batches()) {
    const auto it = before.find(b.key);
    rebuilt += it == before.end() || it->second != b.stamp;
  }
  return rebuilt;
}

std::unordered_map<std::uint64_t, std::uint64_t> stamps(const Renderer& r) {
  std::unordered_map<std::uint64_t, std::uint64_t> out;
  for (const SceneBatch& b : r.batches.batches()) out[b.key] = b.stamp;
  return out;
}

template <class Change>
void run(benchmark::State& state, Change change) {
  Month m;
  std::uint64_t created = 0, uploaded = 0, rebuilt = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    m.instance->journal()->clear();
    const auto before = stamps(m.frames.renderer());
    state.ResumeTiming();
    change(m, frames);
    benchmark::DoNotOptimize(m.frames.frame());
    state.PauseTiming();
    created += m.instance->journal()->count(CallKind::CreateBuffer);
    uploaded += m.instance->journal()->total(CallKind::WriteBuffer);
    rebuilt += rebuilt_since(before, m.frames.renderer());
    ++frames;
    state.ResumeTiming();
  }
  const double n = static_cast<double>(std::max<std::uint64_t>(frames, 1));
  state.counters["buffers_created"] = benchmark::Counter(static_cast<double>(created) / n);
  state.counters["bytes_uploaded"] = benchmark::Counter(static_cast<double>(uploaded) / n);
  state.counters["batches_rebuilt"] = benchmark::Counter(static_cast<double>(rebuilt) / n);
}

void BM_MonthFrame_unchanged(benchmark::State& state) {
  run(state, [](Month&, std::uint64_t) {});
}

void BM_MonthFrame_one_chip(benchmark::State& state) {
  run(state, [](Month& m, std::uint64_t n) {
    const float shade = static_cast<float>(n % 2);
    m.scene.recolour_chip(123, {0.3f + 0.5f * shade, 0.4f, 0.6f, 1});
  });
}

void BM_MonthFrame_scroll(benchmark::State& state) {
  // Back and forth, so the rows stay in view however long the run.
  run(state, [](Month& m, std::uint64_t n) { m.scene.scroll((n / 8) % 2 == 0 ? -0.0125f : 0.0125f); });
}

void BM_MonthFrame_scroll_by_rect(benchmark::State& state) {
  // The month's own rectangle moves instead of its rows being translated.
  run(state, [](Month& m, std::uint64_t n) { m.scene.move_month((n / 8) % 2 == 0 ? -0.0125f : 0.0125f); });
}

template <class Change>
void run_gl(benchmark::State& state, Change change) {
  GlMonth m;
  if (!m.frames.renderer().device) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  std::uint64_t n = 0;
  for (auto _ : state) {
    change(m.scene, n++);
    m.frame();
  }
}

void BM_MonthFrameGl_unchanged(benchmark::State& state) {
  run_gl(state, [](testing::MonthScene&, std::uint64_t) {});
}

void BM_MonthFrameGl_one_chip(benchmark::State& state) {
  run_gl(state, [](testing::MonthScene& s, std::uint64_t n) {
    s.recolour_chip(123, {0.3f + 0.5f * static_cast<float>(n % 2), 0.4f, 0.6f, 1});
  });
}

void BM_MonthFrameGl_scroll(benchmark::State& state) {
  run_gl(state, [](testing::MonthScene& s, std::uint64_t n) { s.scroll((n / 8) % 2 == 0 ? -0.0125f : 0.0125f); });
}

BENCHMARK(BM_MonthFrame_unchanged)->Name("BM_MonthFrame/unchanged")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthFrame_one_chip)->Name("BM_MonthFrame/one_chip")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthFrame_scroll)->Name("BM_MonthFrame/scroll")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthFrame_scroll_by_rect)->Name("BM_MonthFrame/scroll_by_rect")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthFrameGl_unchanged)->Name("BM_MonthFrameGl/unchanged")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MonthFrameGl_one_chip)->Name("BM_MonthFrameGl/one_chip")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MonthFrameGl_scroll)->Name("BM_MonthFrameGl/scroll")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
