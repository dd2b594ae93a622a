// A widget's step that changes only its own drawing reaches the frame's scene
// in place: no other widget renders, no other batch is made anew, and the
// scene is the one a build from nothing draws at the same moment. Other
// widgets' own drawings changed in the same frame are taken in place too;
// any other change, or a step that changes the drawing's shape, makes the
// scene anew, again as a build from nothing draws it.

#include "vantrel_controller/paint_step.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "probe_widget.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/timing.h"

namespace qim::vantrel_controller {
namespace {

using testing::Fixture;
using testing::Probe;
using namespace qim::vantrel_widgets;

// What each batch draws and where, one row a batch, its keys (per controller) aside.
std::vector<std::vector<float>> drawn(const VisualScene& scene) {
  std::vector<std::vector<float>> rows;
  for (const SceneBatch& b : scene.batches) {
    std::vector<float> row{static_cast<float>(b.index), static_cast<float>(b.group), static_cast<float>(b.z),
                           b.origin[0], b.origin[1], static_cast<float>(b.clip.kind), b.clip.centre[0],
                           b.clip.centre[1], b.clip.size[0], b.clip.size[1], b.opacity};
    if (b.mesh) {
      for (const QuadVertex& v : b.mesh->vertices) {
        row.insert(row.end(), {v.x, v.y, v.colour[0], v.colour[1], v.colour[2], v.colour[3]});
      }
      row.insert(row.end(), b.mesh->indices.begin(), b.mesh->indices.end());
    }
    rows.push_back(std::move(row));
  }
  for (const SceneRange& r : scene.ranges) {
    rows.push_back({static_cast<float>(r.batch), static_cast<float>(r.vertices.start),
                    static_cast<float>(r.vertices.count), static_cast<float>(r.indices.start),
                    static_cast<float>(r.indices.count)});
  }
  rows.push_back({static_cast<float>(scene.totals.vertices), static_cast<float>(scene.totals.indices)});
  return rows;
}

// A page of tiles with a busy mark in a clipping panel: the mark's colour follows
// `phase`, and with `extra` it draws a second quad.
struct Page {
  Fixture f;
  float phase = 0.1f;
  bool extra = false;
  Probe* root = nullptr;
  Probe* panel = nullptr;
  Probe* mark = nullptr;
  std::vector<Probe*> tiles;

  Page() {
    root = &f.mount(std::nullopt, {0, 0, 2, 2});
    for (int i = 0; i < 8; ++i) tiles.push_back(&f.mount(root->id, {-0.9f + 0.2f * i, -0.5f, 0.15f, 0.15f}));
    panel = &f.mount(root->id, {0.5f, 0.5f, 0.6f, 0.6f}, LayoutProps{.clip_children = 1});
    // The column's strip lies beyond the panel: the tile it clips is culled
    // where the panel merges the column, so the mark's fragment sits at
    // another index there than in the column's scene.
    Probe& column = f.mount(panel->id, {0.5f, 0.5f, 0.6f, 0.6f});
    Probe& strip = f.mount(column.id, {0.5f, 0.95f, 0.1f, 0.05f}, LayoutProps{.clip_children = 1});
    tiles.insert(tiles.end(), {&column, &strip, &f.mount(strip.id, {0.5f, 0.95f, 0.1f, 0.05f})});
    mark = &f.mount(column.id, {0.5f, 0.5f, 0.1f, 0.1f}, {}, [this](Probe& p) {
      p.draw = [this](DisplayList& l, const Rect& r) {
        push_quad(l, r, {phase, 0.2f, 0.3f, 1.0f});
        if (extra) push_quad(l, r.moved(0.01f, 0.0f), {0.0f, phase, 0.0f, 1.0f});
      };
    });
    // A hidden tile keeps the marks of a repaint until it is shown again.
    Probe& hidden = f.mount(root->id, {-0.5f, 0.5f, 0.2f, 0.2f});
    tiles.push_back(&hidden);
    controller_set_visible(*f.c, hidden.id, false);
    controller_build_scene(*f.c);
    controller_invalidate(*f.c, hidden.id);
    controller_build_scene(*f.c);
  }
  int others_rendered() const {
    int n = root->renders + panel->renders;
    for (const Probe* t : tiles) n += t->renders;
    return n;
  }
  // The mark's next step comes: its deadline is now.
  void step(float next_phase) {
    phase = next_phase;
    mark->deadline = f.now;
    ASSERT_TRUE(controller_advance_animations(*f.c, f.now));
  }
};

TEST(PaintStep, AColourStepReplacesItsBatchAloneAndDrawsWhatAFreshBuildDraws) {
  Page page;
  const ComposedPart& column = page.f.entry(page.panel->id).composition.children.at(0);
  ASSERT_LT(column.fragment_count, page.f.entry(column.child).subtree_scene.fragments.size())
      << "the panel culled nothing of the column";
  const int others = page.others_rendered();
  const std::uint64_t flattened = page.f.c->batches_flattened, patched = page.f.c->batches_patched;
  const auto first = drawn(page.f.c->scene);
  for (float phase : {0.4f, 0.7f}) {
    SCOPED_TRACE(phase);
    page.step(phase);
    const auto stepped = drawn(controller_build_scene(*page.f.c));
    EXPECT_FALSE(page.f.c->scene_dirty);
    EXPECT_NE(stepped, first) << "the step's colour did not reach the scene";

    Page fresh;
    fresh.phase = phase;
    controller_repaint_all(*fresh.f.c, FullSceneReason::ExternalRequest);
    EXPECT_EQ(stepped, drawn(controller_build_scene(*fresh.f.c)));
  }
  EXPECT_EQ(page.others_rendered(), others) << "a step rendered other widgets";
  EXPECT_EQ(page.f.c->batches_flattened, flattened) << "a step made other batches anew";
  EXPECT_EQ(page.f.c->batches_patched, patched + 2);
}

TEST(PaintStep, OtherChangesInTheSameFrameDrawWhatAFreshBuildDrawsInPlaceOnlyWhenOwnDrawings) {
  struct Case {
    const char* name;
    std::function<void(Page&)> before_step;  // a change in the same frame as the step
    std::function<void(Page&)> after_step;
    bool extra = false;
    bool in_place = false;  // another widget's own drawing, or more primitives in the same batch
  };
  const Case cases[] = {
      {"a tile repainted first", [](Page& p) { controller_invalidate(*p.f.c, p.tiles[3]->id); }, {}, false, true},
      {"a tile repainted after", {}, [](Page& p) { controller_invalidate(*p.f.c, p.tiles[3]->id); }, false, true},
      {"a tile's layout changed", {}, [](Page& p) { controller_mark_dirty(*p.f.c, p.tiles[5]->id); }},
      {"the whole scene repainted", {}, [](Page& p) {
         controller_repaint_all(*p.f.c, FullSceneReason::ExternalRequest);
       }},
      {"the panel's subtree repainted", {}, [](Page& p) { controller_invalidate_subtree(*p.f.c, p.panel->id); }},
      {"the step draws another quad", {}, {}, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Page page;
    const std::uint64_t flattened = page.f.c->batches_flattened;
    if (k.before_step) k.before_step(page);
    page.extra = k.extra;
    page.step(0.6f);
    if (k.after_step) k.after_step(page);
    const auto stepped = drawn(controller_build_scene(*page.f.c));
    if (k.in_place) {
      EXPECT_EQ(page.f.c->batches_flattened, flattened) << "the scene was made anew";
    } else {
      EXPECT_GT(page.f.c->batches_flattened, flattened) << "the scene was not made anew";
    }

    Page fresh;
    fresh.phase = 0.6f;
    fresh.extra = k.extra;
    controller_repaint_all(*fresh.f.c, FullSceneReason::ExternalRequest);
    EXPECT_EQ(stepped, drawn(controller_build_scene(*fresh.f.c)));

    // The next step, with nothing else changed, is taken in place again.
    const std::uint64_t rebuilt = page.f.c->batches_flattened;
    page.step(0.9f);
    const auto next = drawn(controller_build_scene(*page.f.c));
    EXPECT_EQ(page.f.c->batches_flattened, rebuilt);
    fresh.phase = 0.9f;
    controller_repaint_all(*fresh.f.c, FullSceneReason::ExternalRequest);
    EXPECT_EQ(next, drawn(controller_build_scene(*fresh.f.c)));
  }
}

}  // namespace
}  // namespace qim::vantrel_controller
