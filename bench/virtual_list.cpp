// What one frame of scrolling a long virtual list costs: the wheel step, the
// resulting synchronisation of mounted rows, layout and the scene build.

#include <benchmark/benchmark.h>

#include <memory>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"

namespace {

using namespace qim::vantrel_controller;
using namespace qim::vantrel_widgets;
using namespace qim::vantrel_widgets::vantrel_list_view;

const LayoutContext kCtx{1920.0f, 1080.0f, 1.0f};

// Frames of a 100,000-row list scrolled by the wheel; the argument is the
// step in logical px per frame (a slow scroll and a fast fling).
void BM_VirtualListScrollFrame(benchmark::State& state) {
  auto c = controller_new(kCtx);
  auto list = std::make_shared<VirtualList>(
      100'000,
      [](std::uint64_t item) {
        return RowDescription{std::make_unique<vantrel_label::VantrelLabel>("Row " + std::to_string(item)), item};
      },
      44.0f, SelectionMode::Single);
  const WidgetId id = controller_insert_widget(*c, std::nullopt, Rect{0, 0, 2, 2}, {}, VantrelListView::with_virtual_list(list));
  controller_ensure_layout(*c);
  controller_build_scene(*c);
  c->wheel_scroll = true;
  const float step = static_cast<float>(state.range(0)) * 2.0f / kCtx.height;
  float direction = 1.0f;
  for (auto _ : state) {
    const ScrollOutcome o = controller_scroll_widget(*c, id, direction * step);
    if (!o.moved) direction = -direction;  // bounce between the ends
    controller_ensure_layout_if_dirty(*c);
    benchmark::DoNotOptimize(controller_build_scene(*c));
  }
  state.counters["mounted_rows"] = static_cast<double>(list->mounted_rows.size());
}
BENCHMARK(BM_VirtualListScrollFrame)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
