// CPU time per frame of a 2,000-item scene: cold (every batch built, the plan
// made) and warm (the same scene again: batches and plan reused).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "gpu/recording/recording_backend.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "vantrel_renderer/runtime_renderer_surface.h"

namespace {

using namespace qim::vantrel_renderer;

constexpr float kW = 1920, kH = 1080;

std::shared_ptr<const PreparedItems> scene(std::uint64_t revision) {
  auto items = std::make_shared<PreparedItems>();
  items->reserve(2000);
  auto mesh = std::make_shared<SceneMesh>();
  mesh->vertices = {{{0, 0}, {1, 1, 1, 1}, {}, {}}, {{0.01f, 0}, {1, 1, 1, 1}, {}, {}}, {{0, 0.01f}, {1, 1, 1, 1}, {}, {}}};
  mesh->indices = {0, 1, 2};
  for (std::uint64_t i = 0; i < 2000; ++i) {
    RenderItem it;
    it.key = i + 1;
    it.content_revision = revision;
    it.paint_order = i;
    it.group_order = i / 20;
    const float x = static_cast<float>(i % 40) / 20 - 1, y = 1 - static_cast<float>(i / 40) / 25;
    ShapeDraw s;
    s.centre = {x + 0.02f, y - 0.02f};
    s.size = {0.045f, 0.035f};
    s.pixel_rect = {NAN, NAN, NAN, NAN};
    s.fill = {0.2f, 0.4f, 0.8f, 1};
    if (i % 10 == 0) s.radius = {4, 4, 4, 4};
    it.rounded_rects = std::make_shared<const std::vector<ShapeDraw>>(std::vector<ShapeDraw>{s});
    if (i % 50 == 0) it.mesh = mesh;
    items->push_back(std::move(it));
  }
  return items;
}

struct Context {
  std::shared_ptr<qim::gpu::recording::RecordingInstance> instance =
      std::make_shared<qim::gpu::recording::RecordingInstance>(qim::gpu::recording::Options{});
  RenderContext context;
  explicit Context(std::uint64_t id) {
    context = std::move(*render_context_create(
        RenderSurface{instance, *instance->create_headless_surface(), nullptr, 1920, 1080},
        {std::make_shared<interop::DeviceHealth>(), id}));
  }
};

RenderFrameRequest request(std::shared_ptr<const PreparedItems> items, std::uint64_t generation) {
  RenderFrameRequest r;
  r.scene.items = std::move(items);
  r.scene.offsets = std::make_shared<const TransformOffsetMap>();
  r.scene.scene_generation = generation;
  r.scene.viewport = {kW, kH};
  return r;
}

void BM_FrameCold(benchmark::State& state) {
  Context c(5001);
  std::uint64_t generation = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto items = scene(++generation);  // new revision and generation: everything is rebuilt
    c.instance->journal()->clear();
    state.ResumeTiming();
    benchmark::DoNotOptimize(renderer_render_frame(*c.context.renderer, request(items, generation)));
  }
}
BENCHMARK(BM_FrameCold)->Unit(benchmark::kMillisecond);

void BM_FrameWarm(benchmark::State& state) {
  Context c(5002);
  auto items = scene(1);
  renderer_render_frame(*c.context.renderer, request(items, 1));
  for (auto _ : state) {
    state.PauseTiming();
    c.instance->journal()->clear();
    state.ResumeTiming();
    benchmark::DoNotOptimize(renderer_render_frame(*c.context.renderer, request(items, 1)));
  }
}
BENCHMARK(BM_FrameWarm)->Unit(benchmark::kMillisecond);

}  // namespace
