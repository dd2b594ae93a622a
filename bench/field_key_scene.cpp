// BM_FieldKeyScene: a key typed into the title field of a dialog over the
// month (360 labelled chips), from the key's delivery to the focused field
// until the frame's scene is prepared: the controller's scene built or
// patched and turned into render items. Argument: the title's length (0, or
// 10,000 characters with the caret in their middle). Counters per key:
// batches_flattened (batches a full build made anew), batches_patched
// (batches given a new drawing in place) and batches (the scene's size).

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_renderer/scene_prepare/controller_scene_source.h"
#include "vantrel_renderer/scene_prepare/frame_prepare_scene.h"
#include "vantrel_renderer/scene_prepare/tests/month_scene.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace {

namespace vc = qim::vantrel_controller;
namespace vr = qim::vantrel_renderer;
using qim::vantrel_widgets::Rect;
using qim::vantrel_widgets::vantrel_text_input::VantrelTextInput;

constexpr std::uint64_t kKeysPerTitle = 50;

void BM_FieldKeyScene(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  vr::testing::MonthScene month(829.0f, 972.0f);
  vc::VantrelController& c = *month.controller;
  const auto dialog = vc::controller_insert_widget(c, std::nullopt, Rect{0.0f, 0.0f, 1.6f, 1.4f},
                                                   vc::LayoutProps{.z = 10, .clip_children = 1},
                                                   std::make_unique<vr::testing::month::DayCell>(0));
  auto input = std::make_unique<VantrelTextInput>();
  input->font_size = 16.0f;
  input->placeholder = "Title";
  std::string title;
  while (title.size() < length) title += "weekly planning notes ";
  title.resize(length);
  input->set_text(title);
  input->caret = length / 2;
  const auto field = vc::controller_insert_widget(c, dialog, Rect{0.0f, 0.5f, 1.4f, 0.08f}, {}, std::move(input));
  vc::controller_focus_widget(c, field);

  vr::RenderItemPayloads payloads;
  std::optional<vr::PreparedScene> cache;
  const auto prepare = [&] {
    vr::ControllerSceneSource source(c, {0.95f, 0.95f, 0.96f}, payloads);
    return vr::frame_prepare_scene(cache, source, vr::Clock::now());
  };
  // The title as it was, the caret in its place, after every 50 keys.
  const auto new_title = [&] {
    auto* field_input = vc::controller_widget_as<VantrelTextInput>(c, field);
    field_input->set_text(title);
    field_input->caret = length / 2;
    vc::controller_invalidate(c, field);
    prepare();
  };
  new_title();
  std::uint64_t flattened = 0, patched = 0, keys = 0;
  for (auto _ : state) {
    if (keys % kKeysPerTitle == 0) {
      state.PauseTiming();
      new_title();
      state.ResumeTiming();
    }
    const std::uint64_t flattened_before = c.batches_flattened, patched_before = c.batches_patched;
    const char key[2] = {static_cast<char>('a' + keys++ % 26), 0};
    vc::controller_text_commit(c, key);
    benchmark::DoNotOptimize(prepare());
    flattened += c.batches_flattened - flattened_before;
    patched += c.batches_patched - patched_before;
  }
  state.counters["batches_flattened"] =
      benchmark::Counter(static_cast<double>(flattened), benchmark::Counter::kAvgIterations);
  state.counters["batches_patched"] =
      benchmark::Counter(static_cast<double>(patched), benchmark::Counter::kAvgIterations);
  state.counters["batches"] = static_cast<double>(c.scene.batches.size());
}
BENCHMARK(BM_FieldKeyScene)->Arg(0)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace
