#include "vantrel_controller/scene_build.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <set>
#include <string>

#include "probe_widget.h"
#include "vantrel_controller/fragment_compile.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_controller/timing.h"
#include "vantrel_controller/ui_debug.h"
#include "vantrel_controller/viewport.h"

namespace qim::vantrel_controller {
namespace {

using testing::Fixture;
using testing::Probe;
using namespace qim::vantrel_widgets;

std::string dump(const VisualScene& scene) {
  std::string out;
  for (const auto& b : scene.batches) {
    char line[200];
    std::snprintf(line, sizeof line, "%llu g%llu z%d o(%g,%g) clip%u[%g,%g %gx%g] v%u i%u img%u box%u txt%u op%g\n",
                  static_cast<unsigned long long>(b.index), static_cast<unsigned long long>(b.group), b.z, b.origin[0],
                  b.origin[1], static_cast<unsigned>(b.clip.kind), b.clip.centre[0], b.clip.centre[1], b.clip.size[0],
                  b.clip.size[1], b.vertex_count(), b.index_count(), b.image_count(), b.rect_count(), b.text_count(),
                  b.opacity);
    out += line;
  }
  return out;
}

void draw_box(DisplayList& l, const Rect& r) {
  BoxPrimitive b;
  b.rect = r;
  push_box(l, b);
}

void draw_text(DisplayList& l, const Rect&) { l.texts.emplace_back("Label"); }

struct Tree {
  Fixture f;
  WidgetId root, panel, label, badge, far, far_child;
  Tree() {
    root = f.mount(std::nullopt, {0, 0, 2, 2}).id;
    LayoutProps clip;
    clip.clip_children = 1;
    panel = f.mount(root, {-0.5f, 0, 0.8f, 0.8f}, clip, [](Probe& p) { p.draw = draw_box; }).id;
    label = f.mount(panel, {0, 0.2f, 0.6f, 0.2f}, {}, [](Probe& p) { p.draw = draw_text; }).id;
    LayoutProps top;
    top.z = 1;
    badge = f.mount(root, {0.9f, 0.9f, 0.4f, 0.4f}, top).id;
    far = f.mount(root, {3, 3, 0.4f, 0.4f}, clip, [](Probe& p) { p.draw = nullptr; }).id;
    far_child = f.mount(far, {0, 0, 0.2f, 0.2f}).id;
  }
};

TEST(SceneBuild, FixtureTreeMatchesItsDump) {
  Tree t;
  const VisualScene& scene = controller_build_scene(*t.f.c);
  EXPECT_EQ(dump(scene),
            "0 g0 z0 o(0,0) clip0[0,0 2x2] v4 i6 img0 box0 txt0 op1\n"
            "1 g0 z0 o(-0.5,0) clip0[0,0 2x2] v0 i0 img0 box1 txt0 op1\n"
            "2 g0 z0 o(-0.5,0.2) clip0[-0.5,0 0.8x0.8] v0 i0 img0 box0 txt1 op1\n"
            "3 g1 z1 o(0.9,0.9) clip0[0,0 2x2] v4 i6 img0 box0 txt0 op1\n");
  // The clipped-away child of the far container produced no batch, but its widget was drawn.
  EXPECT_EQ(t.f.probe(t.far_child).renders, 1);
  EXPECT_EQ(scene.totals, (SceneTotals{8, 12, 0, 1, 1}));
  EXPECT_EQ(scene.ranges[3].vertices, (SceneRange::Span{4, 4}));
}

TEST(SceneBuild, CleanSceneIsReturnedUntouched) {
  Tree t;
  t.f.c->metrics = true;
  const VisualScene* first = &controller_build_scene(*t.f.c);
  const auto batches = first->batches.size();
  const auto rebuilds = t.f.c->activity.scene_rebuilds;
  const VisualScene* second = &controller_build_scene(*t.f.c);
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->batches.size(), batches);
  EXPECT_EQ(t.f.c->activity.scene_rebuilds, rebuilds);
}

TEST(SceneBuild, UnchangedWidgetsKeepTheirFragmentKeysAndAreNotRedrawn) {
  Tree t;
  auto keys = [&] {
    std::vector<std::uint64_t> k;
    for (const auto& b : controller_build_scene(*t.f.c).batches) k.push_back(b.fragment_key);
    return k;
  };
  const auto before = keys();
  const int root_renders = t.f.probe(t.root).renders, label_renders = t.f.probe(t.label).renders;
  controller_invalidate(*t.f.c, t.label);
  EXPECT_EQ(keys(), before);
  EXPECT_EQ(t.f.probe(t.label).renders, label_renders + 1);
  EXPECT_EQ(t.f.probe(t.root).renders, root_renders);
  // All four keys differ from each other.
  std::set<std::uint64_t> distinct(before.begin(), before.end());
  EXPECT_EQ(distinct.size(), before.size());
}

TEST(SceneBuild, HiddenRootContributesNothingAndIsNotRefreshed) {
  Tree t;
  controller_build_scene(*t.f.c);
  t.f.entry(t.root).visible = false;
  controller_invalidate(*t.f.c, t.label);
  const int renders = t.f.probe(t.label).renders;
  EXPECT_TRUE(controller_build_scene(*t.f.c).batches.empty());
  EXPECT_EQ(t.f.probe(t.label).renders, renders);
}

TEST(SceneBuild, KeysAreStableAcrossRendersAndShiftWithALeadingLayer) {
  Fixture f;
  bool leading = false;
  Probe& p = f.mount(std::nullopt, {0, 0, 1, 1});
  p.draw = [&leading](DisplayList& l, const Rect& r) {
    if (leading) {
      LayerPrimitive layer;
      layer.rect = {0, 0, 0.5f, 0.5f};
      push_quad(layer.list, {0, 0, 0.5f, 0.5f}, {1, 0, 0, 1});
      l.layers.push_back(std::move(layer));
    }
    LayerPrimitive body;
    body.rect = r;
    push_quad(body.list, r, {1, 1, 1, 1});
    l.layers.push_back(std::move(body));
  };
  auto keys = [&] {
    std::vector<std::uint64_t> k;
    for (const auto& b : controller_build_scene(*f.c).batches) k.push_back(b.fragment_key);
    return k;
  };
  const auto first = keys();
  ASSERT_EQ(first.size(), 1u);
  controller_invalidate(*f.c, p.id);
  EXPECT_EQ(keys(), first);
  leading = true;
  controller_invalidate(*f.c, p.id);
  const auto shifted = keys();
  ASSERT_EQ(shifted.size(), 2u);
  EXPECT_EQ(shifted[0], first[0]);   // the new leading layer took the first key
  EXPECT_NE(shifted[1], first[0]);
}

TEST(SceneBuild, ClippedLayerOutsideItsClipIsSkippedWithItsContent) {
  Fixture f;
  Probe& p = f.mount(std::nullopt, {0, 0, 1, 1});
  p.draw = [](DisplayList& l, const Rect&) {
    LayerPrimitive outer;
    outer.rect = {0, 0, 0.4f, 0.4f};
    outer.clip = 1;
    LayerPrimitive inner;  // clipped, and entirely outside the outer clip
    inner.rect = {2, 2, 0.2f, 0.2f};
    inner.clip = 1;
    push_quad(inner.list, {0, 0, 0.2f, 0.2f}, {1, 1, 1, 1});
    outer.list.layers.push_back(std::move(inner));
    push_quad(outer.list, {0, 0, 0.4f, 0.4f}, {1, 1, 1, 1});
    l.layers.push_back(std::move(outer));
  };
  const auto& scene = controller_build_scene(*f.c);
  ASSERT_EQ(scene.batches.size(), 1u);
  EXPECT_EQ(scene.batches[0].clip.size, (std::array<float, 2>{0.4f, 0.4f}));
  EXPECT_EQ(f.entry(p.id).widget_scene.nodes.size(), 2u);  // root and outer: the inner node was skipped
}

TEST(SceneBuild, FragmentThatItsClipsLeaveEmptyIsDroppedButKeepsItsKey) {
  Fixture f;
  RetainedScene scene;
  FragmentKeySource keys{false, 0, f.c->instance, 1, 1, 1, 0};
  CompileContext ctx;
  ctx.clip = ClipRecord::rect(0, 0, 0.5f, 0.5f);
  ctx.outer_clip = ClipRecord::rect(1, 1, 0.5f, 0.5f);  // does not meet the clip
  DisplayList list;
  push_quad(list, {0, 0, 0.5f, 0.5f}, {1, 1, 1, 1});
  compile_display_list(*f.c, 1, "tests::Probe", 0, std::move(list), ctx, keys, scene);
  EXPECT_TRUE(scene.fragments.empty());
  EXPECT_EQ(scene.nodes.size(), 1u);
  EXPECT_EQ(keys.counter, 1u);  // the next fragment keeps the key it always had
}

// A clip edge that is not a number gives way to the root's edge: the content
// stays visible within its root instead of vanishing.
TEST(SceneBuild, UndefinedClipEdgesTakeTheRootBounds) {
  Fixture f;
  f.mount(std::nullopt, {0, 0, 1, 1}, {}, [](Probe& p) {
    p.draw = [](DisplayList& l, const Rect&) {
      LayerPrimitive layer;
      layer.rect = {0, 0, std::numeric_limits<float>::quiet_NaN(), 0.2f};
      layer.clip = 1;
      push_quad(layer.list, {0, 0, 0.4f, 0.4f}, {1, 1, 1, 1});
      l.layers.push_back(std::move(layer));
    };
  });
  const auto& scene = controller_build_scene(*f.c);
  ASSERT_EQ(scene.batches.size(), 1u);
  const ClipRecord& clip = scene.batches[0].clip;
  EXPECT_FLOAT_EQ(clip.centre[0], 0.0f);
  EXPECT_FLOAT_EQ(clip.size[0], 1.0f);   // the root's width
  EXPECT_FLOAT_EQ(clip.size[1], 0.2f);   // the layer's own height
}

TEST(SceneBuild, VerticesWithoutIndicesMakeANodeButNoFragment) {
  Fixture f;
  RetainedScene scene;
  FragmentKeySource keys{false, 0, f.c->instance, 1, 1, 1, 0};
  DisplayList list;
  list.vertices.resize(4);
  compile_display_list(*f.c, 1, "tests::Probe", 0, std::move(list), CompileContext{}, keys, scene);
  EXPECT_TRUE(scene.fragments.empty());
  EXPECT_EQ(scene.nodes.size(), 1u);
  EXPECT_EQ(keys.counter, 0u);
}

TEST(SceneBuild, RetainedLayerIsCompiledOnceAndReusedUntilTheViewportChanges) {
  Fixture f;
  auto content = std::make_shared<DisplayList>();
  push_quad(*content, {0, 0, 0.2f, 0.2f}, {1, 1, 1, 1});
  std::uint64_t identity = 7;
  Probe& p = f.mount(std::nullopt, {0, 0, 1, 1});
  p.draw = [&](DisplayList& l, const Rect&) {
    for (float x : {-0.2f, 0.2f}) {  // the same layer placed twice
      LayerPrimitive layer;
      layer.rect = {x, 0, 0.2f, 0.2f};
      layer.retained = RetainedSource{content, identity};
      l.layers.push_back(std::move(layer));
    }
  };
  auto keys = [&] {
    std::vector<std::uint64_t> k;
    for (const auto& b : controller_build_scene(*f.c).batches) k.push_back(b.fragment_key);
    return k;
  };
  const auto first = keys();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(f.c->layer_cache.size(), 1u);  // compiled once
  const auto cached_key = f.c->layer_cache.begin()->second.scene.fragments.at(0).fragment_key;
  EXPECT_EQ(first[0], cached_key);
  // The second placement has fragments of its own: with shared keys it would
  // also share the first one's placement.
  EXPECT_NE(first[1], first[0]);

  auto cached_mesh = [&] { return f.c->layer_cache.begin()->second.scene.fragments.at(0).mesh.get(); };
  const Mesh* compiled = cached_mesh();
  controller_invalidate(*f.c, p.id);
  EXPECT_EQ(keys(), first);
  EXPECT_EQ(cached_mesh(), compiled);  // reused, not compiled again

  controller_set_viewport(*f.c, Viewport{801, 600, 1.0f});
  EXPECT_EQ(keys(), first);
  EXPECT_NE(cached_mesh(), compiled);  // one pixel wider: compiled afresh, same keys
  EXPECT_EQ(f.c->layer_cache.begin()->second.scene.fragments.at(0).fragment_key, cached_key);

  // Each copy is drawn where it was placed; the cached one through its translation.
  const auto& scene = controller_build_scene(*f.c);
  ASSERT_EQ(scene.batches.size(), 2u);
  EXPECT_FLOAT_EQ(scene.batches[0].key_offset[0], -0.2f);
  EXPECT_FLOAT_EQ(scene.batches[0].origin[0], -0.2f);
  EXPECT_FLOAT_EQ(scene.batches[1].origin[0], 0.2f);

  // Without the layer, the cache entry goes at the end of the next render.
  identity = 8;
  controller_invalidate(*f.c, p.id);
  controller_build_scene(*f.c);
  ASSERT_EQ(f.c->layer_cache.size(), 1u);
  EXPECT_EQ(f.c->layer_cache.begin()->first.identity, 8u);
}

TEST(SceneBuild, OpacityScalesComposedFragmentsWithoutRebuilding) {
  Tree t;
  controller_build_scene(*t.f.c);
  const int renders = t.f.probe(t.panel).renders;
  controller_set_opacity(*t.f.c, t.panel, 0.3f);
  EXPECT_FLOAT_EQ(controller_build_scene(*t.f.c).batches[1].opacity, 0.3f);
  controller_set_opacity(*t.f.c, t.panel, 0.6f);
  EXPECT_FALSE(t.f.entry(t.panel).subtree_scene_dirty);
  const auto& scene = controller_build_scene(*t.f.c);
  EXPECT_FLOAT_EQ(scene.batches[1].opacity, 0.6f);
  EXPECT_FLOAT_EQ(scene.batches[2].opacity, 0.6f);
  EXPECT_FLOAT_EQ(scene.batches[0].opacity, 1.0f);
  controller_set_opacity(*t.f.c, t.panel, 0.0f);
  EXPECT_FLOAT_EQ(controller_build_scene(*t.f.c).batches[1].opacity, 0.0f);
  controller_set_opacity(*t.f.c, t.panel, 0.5f);
  EXPECT_TRUE(t.f.entry(t.panel).subtree_scene_dirty);  // back from zero: rebuilt from the widgets
  EXPECT_FLOAT_EQ(controller_build_scene(*t.f.c).batches[1].opacity, 0.5f);
  EXPECT_EQ(t.f.probe(t.panel).renders, renders);
}

TEST(SceneBuild, UiDebugOverlayIsPushedLastAboveEverything) {
  Tree t;
  controller_build_scene(*t.f.c);
  controller_set_ui_debug(*t.f.c, true);
  EXPECT_TRUE(t.f.c->scene_dirty);
  const auto& scene = controller_build_scene(*t.f.c);
  const auto& overlay = scene.batches.back();
  EXPECT_EQ(overlay.z, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(overlay.layer_flag, 1);
  EXPECT_EQ(overlay.clip_mode, 3);
  EXPECT_GT(overlay.rect_count(), 0u);
  EXPECT_EQ(overlay.index_count(), overlay.rect_count() * 6);
  // Every widget inside the window is large enough for a label; the far ones lie outside it.
  ASSERT_EQ(overlay.text_count(), 4u);
  EXPECT_EQ((*overlay.text_runs)[0].text, "Probe #1");
  EXPECT_EQ((*overlay.text_runs)[0].style, 3u);
}

// Outlines drawn after a label are cut around it, so the label stays readable.
TEST(SceneBuild, UiDebugOutlinesDoNotRunAcrossEarlierLabels) {
  Fixture f;
  const WidgetId outer = f.mount(std::nullopt, {0, 0, 2, 2}).id;
  const WidgetId inner = f.mount(outer, {-0.75f, 0.9f, 0.4f, 0.1f}).id;  // its top edge crosses the outer label
  controller_set_ui_debug(*f.c, true);
  const auto& overlay = controller_build_scene(*f.c).batches.back();
  ASSERT_GE(overlay.text_count(), 1u);
  const TextPrimitive& label = (*overlay.text_runs)[0];
  ASSERT_EQ(label.text, "Probe #" + std::to_string(outer));
  const Rect text_box{label.origin_x + label.box_width * 0.5f, label.origin_y - label.box_height * 0.5f,
                      label.box_width, label.box_height};
  ASSERT_EQ(inner % 6, 2u);
  const std::array<float, 4> inner_colour{1.0f, 0.74f, 0.12f, 1.0f};  // the palette's colour for id 2
  std::size_t inner_pieces = 0;
  for (const BoxPrimitive& piece : *overlay.rounded_rects) {
    if (piece.fill != inner_colour) continue;
    ++inner_pieces;
    const float w = std::min(piece.rect.max_x(), text_box.max_x()) - std::max(piece.rect.min_x(), text_box.min_x());
    const float h = std::min(piece.rect.max_y(), text_box.max_y()) - std::max(piece.rect.min_y(), text_box.min_y());
    EXPECT_FALSE(w > 1e-6f && h > 1e-6f) << "piece at " << piece.rect.x << ", " << piece.rect.y;
  }
  EXPECT_GE(inner_pieces, 4u);
}

}  // namespace
}  // namespace qim::vantrel_controller

namespace qim::vantrel_controller {
namespace {

std::string dump_all(const VisualScene& scene) {
  std::string out;
  for (const auto& b : scene.batches) {
    char line[320];
    std::snprintf(line, sizeof line,
                  "%llx z%d o(%g,%g,%g,%g) k(%g,%g) clip%u[%g,%g %gx%g] outer%u[%g,%g %gx%g] levels%zu box%u op%g\n",
                  static_cast<unsigned long long>(b.fragment_key), b.z, b.origin[0], b.origin[1], b.origin[2],
                  b.origin[3], b.key_offset[0], b.key_offset[1], static_cast<unsigned>(b.clip.kind), b.clip.centre[0],
                  b.clip.centre[1], b.clip.size[0], b.clip.size[1], static_cast<unsigned>(b.outer_clip.kind),
                  b.outer_clip.centre[0], b.outer_clip.centre[1], b.outer_clip.size[0], b.outer_clip.size[1],
                  b.clip_levels ? b.clip_levels->size() : 0, b.rect_count(), b.opacity);
    out += line;
  }
  return out;
}

// One leaf deep in a scrolled, clipped list changes again and again; the
// ancestors re-merge only its part. After each change the same scene is
// composed again from every child and must come out the same.
TEST(SceneBuild, OneLeafSplicedIntoItsAncestorsMatchesAFullComposition) {
  Fixture f;
  LayoutProps clip;
  clip.clip_children = 1;
  Probe& list = f.mount(std::nullopt, {0, 0, 2, 2}, clip, [](Probe& p) {
    p.translates = p.takes_scroll = true;
    p.children_shift_after_scroll = vantrel_widgets::ContentShift{std::nullopt, 0.0f, 0.05f};
  });
  std::vector<WidgetId> rows, leaves;
  Rect leaf_box{0, 0, 0.2f, 0.1f};
  bool leaf_draws = true;
  for (int i = 0; i < 6; ++i) {
    rows.push_back(f.mount(list.id, {0, 0.9f - 0.35f * i, 2, 0.3f}, clip, [](Probe& p) { p.draw = draw_box; }).id);
    leaves.push_back(f.mount(rows.back(), {0.3f, 0, 0.6f, 0.2f}, {}, [&, i](Probe& p) {
                       if (i != 2) return;
                       p.draw = [&](DisplayList& l, const Rect&) {
                         if (leaf_draws) draw_box(l, leaf_box);
                       };
                     }).id);
  }
  controller_build_scene(*f.c);

  struct Step {
    const char* what;
    Rect box;
    bool draws;
    float scroll;  // the list scrolls by this much first
    bool same_shape;  // the leaf keeps its one fragment, so its part is spliced
  };
  const Step steps[] = {
      {"the leaf grows", {0, 0, 0.4f, 0.1f}, true, 0.0f, true},
      {"after a scroll by translation", {0.1f, 0, 0.4f, 0.1f}, true, 0.05f, true},
      {"sticking out of its row's clip", {0, 0.3f, 0.4f, 0.2f}, true, 0.0f, true},
      {"drawing nothing", {0, 0, 0.4f, 0.1f}, false, 0.0f, false},
      {"drawing again", {0, 0, 0.3f, 0.1f}, true, 0.05f, false},
      {"changing once more", {0, 0, 0.5f, 0.1f}, true, 0.0f, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.scroll != 0.0f) {
      ASSERT_TRUE(controller_scroll_dispatch(*f.c, list.id, s.scroll).moved);
      controller_build_scene(*f.c);
    }
    leaf_box = s.box;
    leaf_draws = s.draws;
    controller_invalidate(*f.c, leaves[2]);
    // Its ancestors' scenes marked too: not a change the built scene can
    // take in place, so the leaf's part is spliced into each of them.
    controller_mark_scene_dirty(*f.c, leaves[2]);
    const auto cloned = scene_lifetime_counts().fragments_cloned;
    const std::string spliced = dump_all(controller_build_scene(*f.c));
    // The leaf's own fragment, once into its row and the row's two into the
    // list: four; composing everything would clone sixteen.
    if (s.same_shape) {
      EXPECT_EQ(scene_lifetime_counts().fragments_cloned - cloned, 4u);
    }

    for (auto& e : f.c->entries) e.composition.valid = false;
    controller_mark_scene_dirty(*f.c, leaves[2]);
    EXPECT_EQ(spliced, dump_all(controller_build_scene(*f.c)));
  }
}

}  // namespace
}  // namespace qim::vantrel_controller

namespace qim::vantrel_controller {
namespace {

// A panel that does not clip slides without a layout, as a tab's page slides
// in, and then one of its leaves changes: the panel's own box and its other
// leaf were composed before the slide and must move with it, as composing
// the whole scene again places them.
TEST(SceneBuild, ALeafChangedAfterItsPanelSlidKeepsTheUnchangedPartsMoved) {
  Fixture f;
  const WidgetId root = f.mount(std::nullopt, {0, 0, 2, 2}).id;
  Rect panel_rect{2, 0, 1.6f, 1.6f};  // beside the window, as a page before it slides in
  const WidgetId panel = f.mount(root, panel_rect, {}, [](Probe& p) { p.draw = draw_box; }).id;
  Rect changing_box{0, 0, 0.2f, 0.1f};
  const WidgetId changing = f.mount(panel, {0, 0.4f, 1.2f, 0.2f}, {}, [&](Probe& p) {
                              p.draw = [&](DisplayList& l, const Rect&) { draw_box(l, changing_box); };
                            }).id;
  f.mount(panel, {0, -0.4f, 1.2f, 0.2f}, {}, [](Probe& p) { p.draw = draw_box; });
  controller_build_scene(*f.c);

  for (const float step : {-0.5f, -0.5f, -0.5f, -0.5f, 0.25f}) {
    SCOPED_TRACE(step);
    panel_rect.x += step;
    controller_set_rect(*f.c, panel, panel_rect);
    controller_build_scene(*f.c);
    changing_box.width += 0.05f;
    controller_invalidate(*f.c, changing);
    const std::string kept = dump_all(controller_build_scene(*f.c));

    for (auto& e : f.c->entries) e.composition.valid = false;
    controller_mark_scene_dirty(*f.c, changing);
    EXPECT_EQ(kept, dump_all(controller_build_scene(*f.c)));
  }
}

}  // namespace
}  // namespace qim::vantrel_controller

namespace qim::vantrel_controller {
namespace {

// Where each batch is finally drawn: its first and last vertex with the
// fragment's origin and every translation above it added, its clip and what it
// holds. A batch moved by a kept translation and one painted afresh at the
// same place print alike.
std::string dump_placement(const VisualScene& scene) {
  std::string out;
  for (const auto& b : scene.batches) {
    std::array<float, 4> ends{b.origin[0], b.origin[1], b.origin[0], b.origin[1]};
    if (b.mesh && !b.mesh->vertices.empty()) {
      ends = {ends[0] + b.mesh->vertices.front().x, ends[1] + b.mesh->vertices.front().y,
              ends[2] + b.mesh->vertices.back().x, ends[3] + b.mesh->vertices.back().y};
    }
    char line[200];
    std::snprintf(line, sizeof line, "z%d (%.4f,%.4f)..(%.4f,%.4f) clip%u[%.4f,%.4f %.4fx%.4f] v%u box%u\n", b.z,
                  ends[0], ends[1], ends[2], ends[3], static_cast<unsigned>(b.clip.kind), b.clip.centre[0],
                  b.clip.centre[1], b.clip.size[0], b.clip.size[1], b.vertex_count(), b.rect_count());
    out += line;
  }
  return out;
}

// A day page's time grid scrolls its hour rows by moving their layer, and is
// repainted for other reasons between and within the same frames as wheel
// notches: a minute tick, new items. Whatever order they come in, the kept
// scene must draw the rows where painting everything afresh draws them, never
// moved once by the repaint and again by a translation kept further up.
TEST(SceneBuild, AGridScrolledByItsLayerAndRepaintedForOtherReasonsDrawsWhereAFreshRebuildDoes) {
  Fixture f;
  const WidgetId page = f.mount(std::nullopt, {0, 0, 2, 2}).id;
  const WidgetId column = f.mount(page, {0, 0, 1.6f, 1.8f}, {}, [](Probe& p) { p.draw = draw_box; }).id;
  constexpr float kNotch = 0.05f;
  int rows = 12;
  Probe& grid = f.mount(column, {0, -0.1f, 1.4f, 1.4f}, {}, [&](Probe& p) {
    p.takes_scroll = true;
    p.own_shift_after_scroll = OwnShift{1, 0.0f, kNotch};
    p.draw = [&rows, probe = &p](DisplayList& l, const Rect& r) {
      LayerPrimitive hours;
      hours.layer_id = 1;
      hours.rect = r;
      hours.clip = 1;
      for (int k = 0; k < rows; ++k) push_quad(hours.list, {0, 0.6f - 0.2f * k + probe->scrolled, 1.2f, 0.02f}, {1, 1, 1, 1});
      l.layers.push_back(std::move(hours));
    };
  });
  controller_build_scene(*f.c);

  auto notch = [&] { ASSERT_TRUE(controller_scroll_dispatch(*f.c, grid.id, kNotch).moved); };
  auto tick = [&] { controller_invalidate(*f.c, grid.id); };
  auto new_items = [&] {
    rows += 1;
    controller_invalidate(*f.c, grid.id);
  };
  struct Step {
    const char* what;
    std::function<void()> apply;
  };
  const Step steps[] = {
      {"one notch", [&] { notch(); }},
      {"three notches in one frame", [&] { notch(), notch(), notch(); }},
      {"a minute tick after the notches", [&] { tick(); }},
      {"a notch after the repaint", [&] { notch(); }},
      {"a notch, then a tick in the same frame", [&] { notch(), tick(); }},
      {"a tick, then a notch in the same frame", [&] { tick(), notch(); }},
      {"a notch, then new items", [&] { notch(), new_items(); }},
      {"two notches around a tick", [&] { notch(), tick(), notch(); }},
      {"a notch alone again", [&] { notch(); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Two frames: the change, then one where the grid is repainted anyway,
    // so a translation that outlived the paint it belonged to shows.
    s.apply();
    const std::string kept = dump_placement(controller_build_scene(*f.c));
    tick();
    const std::string kept_after_tick = dump_placement(controller_build_scene(*f.c));

    for (auto& e : f.c->entries) e.composition.valid = false;
    controller_invalidate_subtree(*f.c, page);
    const std::string fresh = dump_placement(controller_build_scene(*f.c));
    EXPECT_EQ(kept, fresh);
    EXPECT_EQ(kept_after_tick, fresh);
  }
}

}  // namespace
}  // namespace qim::vantrel_controller
