/*
 * Times three ways of bringing an existing scene up to date: rebuilding it after one leaf was
 * invalidated, rebuilding it after a wheel scroll, and laying out a container whose clean children
 * only moved. The first two share a tree made of a scrolling root, rows under it and one tile
 * inside each row; the third uses a flat column of tiles. Each case builds its scene once before
 * its loop, so the iterations measure updates and not the first construction. The benchmark
 * argument sets the number of rows or children, which shows how the cost grows with the tree.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "base/heap_policy.h"

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/scrolling.h"

namespace {

using namespace qim::vantrel_controller;
using namespace qim::vantrel_widgets;

class Tile : public VantrelWidget {
 public:
  // Set only on the root of Tree. It switches all three scroll hooks below together, so the rows
  // and leaves decline the wheel and report no shift.
  bool scrolls = false;
  WidgetId self = 0;
  WidgetTypeId type_id() const override { return widget_type_id("bench::Tile"); }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return "bench::Tile"; }
  void on_mounted(WidgetId id) override { self = id; }
  void render(DisplayList& out, const Rect& local, const LayoutContext&) override {
    push_quad(out, local, {1, 1, 1, 1});
    out.texts.emplace_back("tile");
  }
  bool translates_children() const override { return scrolls; }
  bool scroll_by_wheel(float, const LayoutContext&) override { return scrolls; }
  // Hands out the same shift on each call and keeps no record of earlier ones; 0.01 equals the
  // step that the scroll benchmark dispatches.
  std::optional<ContentShift> take_children_shift() override {
    return scrolls ? std::optional<ContentShift>(ContentShift{std::nullopt, 0.0f, 0.01f}) : std::nullopt;
  }
};

struct Tree {
  std::unique_ptr<VantrelController> c = controller_new(Viewport{1920, 1080, 1.0f});
  WidgetId list = 0, leaf = 0;
  explicit Tree(int rows) {
    auto root = std::make_unique<Tile>();
    root->scrolls = true;
    list = controller_insert_widget(*c, std::nullopt, {0, 0, 2, 2}, {}, std::move(root));
    for (int i = 0; i < rows; ++i) {
      const float y = 1.0f - 0.02f * static_cast<float>(i);
      const WidgetId row = controller_insert_widget(*c, list, {0, y, 2, 0.02f}, {}, std::make_unique<Tile>());
      // Overwritten on each pass, so it ends as the tile in the last row. With 100 rows the tree
      // holds 201 widgets: the root, 100 rows and 100 leaves.
      leaf = controller_insert_widget(*c, row, {0.5f, 0, 0.5f, 0.02f}, {}, std::make_unique<Tile>());
    }
    controller_build_scene(*c);
  }
};

void BM_RebuildAfterOneLeafChanged(benchmark::State& state) {
  qim::base::keep_released_heap();  // as the program entry does
  Tree t(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    controller_invalidate(*t.c, t.leaf);
    benchmark::DoNotOptimize(controller_build_scene(*t.c).batches.size());
  }
}
BENCHMARK(BM_RebuildAfterOneLeafChanged)->Arg(100)->Arg(1000);

void BM_WheelScrollByTranslation(benchmark::State& state) {
  Tree t(static_cast<int>(state.range(0)));
  // Set by hand because the loop calls the dispatch function itself, with no wheel event coming
  // in.
  t.c->wheel_scroll = true;
  for (auto _ : state) {
    controller_scroll_dispatch(*t.c, t.list, 0.01f);
    benchmark::DoNotOptimize(controller_build_scene(*t.c).batches.size());
  }
}
BENCHMARK(BM_WheelScrollByTranslation)->Arg(100)->Arg(1000);

/// A column whose children all move down by one step each time its offset
/// changes: clean children that only moved, laid out again.
class Column : public VantrelWidget {
 public:
  float offset = 0.0f;
  WidgetTypeId type_id() const override { return widget_type_id("bench::Column"); }
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  std::string_view type_name() const override { return "bench::Column"; }
  void render(DisplayList& out, const Rect& local, const LayoutContext&) override { push_quad(out, local, {1, 1, 1, 1}); }
  std::optional<std::vector<ChildPlacement>> arrange_children(const Rect&, const std::vector<ChildLayout>& children,
                                                              const LayoutContext&) override {
    std::vector<ChildPlacement> out;
    // Child i lands at 0.9 - 0.001 * i - offset. With offset 0.002, child 10 goes from 0.89 to
    // 0.888, while its size stays the same.
    for (std::size_t i = 0; i < children.size(); ++i)
      out.push_back({Rect{0, 0.9f - 0.001f * static_cast<float>(i) - offset, 1.0f, 0.001f}, true});
    return out;
  }
};

void BM_LayoutOfMovedCleanChildren(benchmark::State& state) {
  auto c = controller_new(Viewport{1920, 1080, 1.0f});
  auto column = std::make_unique<Column>();
  // The controller takes ownership at the insert below; this plain pointer stays usable only while
  // the widget lives there.
  Column* col = column.get();
  const WidgetId id = controller_insert_widget(*c, std::nullopt, {0, 0, 2, 2}, {}, std::move(column));
  for (std::int64_t i = 0; i < state.range(0); ++i)
    controller_insert_widget(*c, id, {0, 0, 1.0f, 0.001f}, {}, std::make_unique<Tile>());
  controller_build_scene(*c);
  for (auto _ : state) {
    // Flips between two exact values, so each iteration really moves the children and the
    // comparison with zero is reliable.
    col->offset = col->offset == 0.0f ? 0.002f : 0.0f;
    // The offset is a plain field that the controller does not watch, so the column has to be
    // marked by hand.
    controller_mark_dirty(*c, id);
    controller_ensure_layout(*c);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LayoutOfMovedCleanChildren)->Arg(90)->Arg(1440)->Complexity();

}  // namespace
