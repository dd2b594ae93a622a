// Layout and painting costs of the core widgets: what a page of rows,
// labels and buttons spends per layout and per repaint.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"

namespace {

using namespace qim::vantrel_controller;
using namespace qim::vantrel_widgets;

// Also serves as the viewport of the controller in the relayout case, so all cases here measure
// against the same 1920 by 1080 surface.
const LayoutContext kCtx{1920.0f, 1080.0f, 1.0f};

void BM_FlexArrangeColumn(benchmark::State& state) {
  std::vector<ChildLayout> children(static_cast<std::size_t>(state.range(0)));
  for (std::size_t i = 0; i < children.size(); ++i) {
    children[i].requested = Rect{0, 0, 0.5f, 0.01f};
    // Every third child is flexible, so both kinds are arranged: of 20 children, 7 share the free
    // space and 13 keep their requested size.
    children[i].flex = i % 3 == 0 ? 1.0f : 0.0f;
  }
  const vantrel_flex::FlexLayout layout = vantrel_flex::FlexLayout::page_column();
  for (auto _ : state) benchmark::DoNotOptimize(vantrel_flex::flex_arrange(layout, Rect{0, 0, 2, 2}, children, kCtx));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FlexArrangeColumn)->Arg(20)->Arg(200);

// Two units span the whole viewport, so 600/1920 of a unit across is 300 px, and 600/1080 down is
// 300 px as well.
void BM_PaintRoundedRect(benchmark::State& state) {
  // 300 px square: split into an inner box and four edges.
  const Rect box{0, 0, 600.0f / 1920.0f, 600.0f / 1080.0f};
  for (auto _ : state) {
    // A fresh list for each pass; a shared one would keep growing and add its reallocations to the
    // time.
    DisplayList list;
    paint_rounded_rect(list, box, kCtx, {8, 8, 8, 8}, {1, 1, 1, 1}, {0, 0, 0, 1}, 1, {1, 1, 1, 1});
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_PaintRoundedRect);

void BM_ButtonRender(benchmark::State& state) {
  // One button is drawn over and over, so its construction stays out of the figure.
  vantrel_button::VantrelButton button("Save changes");
  const Rect local{0, 0, 0.2f, 0.08f};
  for (auto _ : state) {
    DisplayList list;
    button.render(list, local, kCtx);
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_ButtonRender);

/// A page column of labels and buttons, laid out and turned into a scene after every widget was invalidated.
void BM_PageColumnRelayout(benchmark::State& state) {
  auto c = controller_new(kCtx);
  const WidgetId column = controller_insert_widget(
      *c, std::nullopt, Rect{0, 0, 2, 2}, {}, std::make_unique<vantrel_flex::VantrelColumn>(vantrel_flex::FlexLayout::page_column()));
  for (int i = 0; i < state.range(0); ++i) {
    // Odd positions get buttons and even ones labels: 15 of each for the argument 30.
    if (i % 2) {
      controller_insert_child(*c, column, Rect{0, 0, 0.3f, 0.05f}, {},
                              std::make_unique<vantrel_button::VantrelButton>("Button " + std::to_string(i)));
    } else {
      controller_insert_child(*c, column, Rect{0, 0, 0.3f, 0.05f}, {},
                              std::make_unique<vantrel_label::VantrelLabel>("Label number " + std::to_string(i)));
    }
  }
  // The first layout and scene happen here, outside the timing.
  controller_build_scene(*c);
  for (auto _ : state) {
    // Invalidation comes first, so that the two steps after it find the whole column stale and
    // cannot reuse the previous pass.
    controller_invalidate_subtree(*c, column);
    controller_ensure_layout(*c);
    benchmark::DoNotOptimize(controller_build_scene(*c));
  }
  // Counts the labels and buttons only; the column itself is not included.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PageColumnRelayout)->Arg(30);

}  // namespace
