/*
 * Checks how the controller turns requested rects into arranged ones, measures content, and reuses
 * or redoes drawings when widgets move, resize, hide or show. A rect holds a centre and a size in
 * window units, 2 units spanning the window, so on the fixture's 800 × 600 window 1 px is 0.0025
 * units across and about 0.0033 down. The tests mount probes with scripted answers, run layout or
 * a scene build, and then read rects, dirty flags and render counters. A scene build brings layout
 * up to date too, so tests about reuse settle the tree first and take their baseline counts after
 * that.
 */
#include "vantrel_controller/layout.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "probe_widget.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/scene_build.h"

namespace qim::vantrel_controller {
namespace {

using testing::Fixture;
using testing::Probe;
using vantrel_widgets::ChildLayout;
using vantrel_widgets::ChildPlacement;

const Rect kFull{0, 0, 2, 2};

// Brings layout and scene up to date, so that a flag found set later comes from the step under
// test. A failed ASSERT here leaves this helper but not the calling test, which runs on with the
// failure recorded.
void settle(Fixture& f) {
  controller_build_scene(*f.c);
  ASSERT_FALSE(f.c->layout_dirty);
  ASSERT_FALSE(f.c->scene_dirty);
}

TEST(Layout, SizeLimitsClampWithMaximumWinning) {
  Fixture f;
  LayoutProps props;
  props.min_width = 400;  // 1.0 unit on an 800 px window
  props.max_width = 200;  // 0.5 unit
  props.min_height = 300; // 1.0 unit on a 600 px window
  const WidgetId id = f.mount(std::nullopt, {0.5f, 0, 0.1f, 0.1f}, props).id;
  controller_ensure_layout(*f.c);
  // The requested 0.1 is raised to 1.0 by the minimum width and then cut to 0.5 by the maximum, so
  // the maximum has the last word. The height has no maximum and stays at its minimum of 1.0. The
  // centre is left where it was asked for.
  EXPECT_EQ(f.entry(id).arranged_rect, (Rect{0.5f, 0, 0.5f, 1.0f}));
}

TEST(Layout, ChildrenWithoutArrangementSitAtTheirRequestedRectsRelativeToTheParent) {
  Fixture f;
  Probe& parent = f.mount(std::nullopt, {0.5f, 0.5f, 1, 1});
  // One placement too few counts as no answer at all.
  parent.arrange = [](const Rect&, const std::vector<ChildLayout>& ch) {
    // The list is judged as a whole: with two children this returns one placement, and the first
    // child does not take it.
    return std::optional<std::vector<ChildPlacement>>(std::vector<ChildPlacement>(ch.size() - 1));
  };
  const WidgetId a = f.mount(parent.id, {-0.25f, 0, 0.5f, 1}).id;
  const WidgetId b = f.mount(parent.id, {0.25f, 0, 0.5f, 1}).id;
  controller_ensure_layout(*f.c);
  // Child centres are added to the parent's centre: 0.5 - 0.25 = 0.25 here and 0.5 + 0.25 = 0.75
  // for the second, with y taken from the parent. Sizes are not scaled by the parent's.
  EXPECT_EQ(f.entry(a).arranged_rect, (Rect{0.25f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(f.entry(b).arranged_rect, (Rect{0.75f, 0.5f, 0.5f, 1}));
}

TEST(Layout, HidingPlacementSkipsAndMarksTheChild) {
  Fixture f;
  bool show = true;
  Probe& parent = f.mount(std::nullopt, kFull);
  // Captures show by reference, so flipping the variable later changes the answer without
  // replacing the function.
  parent.arrange = [&show](const Rect&, const std::vector<ChildLayout>& ch) {
    std::vector<ChildPlacement> out;
    for (const auto& c : ch) out.push_back({c.requested, show});
    return std::optional(out);
  };
  Probe& child = f.mount(parent.id, {0, 0, 1, 1});
  settle(f);
  const int renders = child.renders;
  show = false;
  // Flipping show tells the controller nothing; the parent has to be marked for layout before it
  // is asked to arrange again.
  controller_mark_dirty(*f.c, parent.id);
  controller_build_scene(*f.c);
  EXPECT_FALSE(f.entry(child.id).layout_visible);
  EXPECT_TRUE(f.entry(child.id).needs_layout);  // kept for when it is shown again
  // The hidden child is passed over when drawing as well, and its retained fragments are dropped
  // rather than left in the parent's scene.
  EXPECT_EQ(child.renders, renders);
  EXPECT_TRUE(f.entry(child.id).subtree_scene.fragments.empty());
  EXPECT_TRUE(f.c->scene.batches.size() == 1);  // the parent alone
}

// A clean child moved by its parent keeps its layout and its retained scene;
// a resize above a quarter physical pixel lays it out again.
TEST(Layout, CleanMovedChildIsTranslatedNotRelaidOrRedrawn) {
  struct Case {
    float grow_px;  // change of the child's width, physical pixels
    // The two growing cases lie on either side of the quarter pixel limit: 0.2 px is ignored and
    // 0.3 px causes a layout.
    bool relaid;
  } cases[] = {{0.0f, false}, {0.2f, false}, {0.3f, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.grow_px);
    Fixture f;
    // Both start at zero, so the first build places the children as requested; the arrange
    // function reads them by reference at each later layout.
    float shift = 0.0f, grow = 0.0f;
    Probe& parent = f.mount(std::nullopt, kFull);
    parent.arrange = [&](const Rect&, const std::vector<ChildLayout>& ch) {
      std::vector<ChildPlacement> out;
      for (const auto& c : ch) out.push_back({Rect{c.requested.x + shift, c.requested.y, c.requested.width + grow, c.requested.height}, true});
      return std::optional(out);
    };
    Probe& child = f.mount(parent.id, {0, 0, 0.5f, 0.5f});
    Probe& grandchild = f.mount(child.id, {0, 0, 0.25f, 0.25f});
    settle(f);
    const int child_renders = child.renders, grand_renders = grandchild.renders;
    // The key is taken before the move and looked up afterwards, which shows that the same
    // fragment was kept and not replaced by a new one.
    const auto key = f.entry(child.id).widget_scene.fragments.at(0).fragment_key;

    shift = 0.5f;
    // Converts pixels to window units: 0.3 px / 800 × 2 = 0.00075 units.
    grow = k.grow_px / 800.0f * 2.0f;
    // The parent is made to redraw as well as to lay out again, so its scene is composed anew
    // while the clean descendants should still be reused.
    controller_invalidate(*f.c, parent.id);
    controller_mark_dirty(*f.c, parent.id);
    controller_build_scene(*f.c);

    EXPECT_EQ(child.renders != child_renders, k.relaid);
    // Even a relaid child only moves its own clean child.
    EXPECT_EQ(grandchild.renders, grand_renders);
    // The grandchild sits at its parent's centre, so it follows the child from 0 to 0.5 in every
    // case, relaid or not.
    EXPECT_FLOAT_EQ(f.entry(grandchild.id).arranged_rect.x, 0.5f);
    if (!k.relaid) {
      // The parent's composed scene holds the child's fragment, moved in place.
      const auto& scene = f.entry(parent.id).subtree_scene;
      const auto& frag = scene.fragments.at(scene.fragment_index.at(key));
      EXPECT_FLOAT_EQ(frag.origin[0], 0.5f);
      EXPECT_FLOAT_EQ(frag.origin[2], 600.0f);  // (0.5 + 1) / 2 × 800
      const auto& batch = f.c->scene.batches.back();
      // Child and grandchild share the centre x of 0.5, so this holds whichever of them is drawn
      // last.
      EXPECT_FLOAT_EQ(batch.origin[0], 0.5f);
    }
  }
}

TEST(Layout, ContentHeightMeasuresChildrenAndCutsCycles) {
  Fixture f;
  std::vector<std::string> warnings;
  // The sink keeps a reference to the local warnings vector, so it has to be replaced before the
  // test returns. It filters by level itself, since the lower maximum level lets debug records
  // through too.
  log::set_sink([&](const log::Record& r) {
    if (r.level == log::Level::Warn) warnings.emplace_back(r.message);
  });
  log::set_max_level(log::Level::Debug);
  Probe& column = f.mount(std::nullopt, kFull);
  // Gives each child the full width under measurement, as a single column would.
  column.widths = [](float w, const std::vector<ChildLayout>& ch) {
    return std::optional(std::vector<std::optional<float>>(ch.size(), w));
  };
  column.from_children = [](const std::vector<ChildLayout>& ch) {
    float sum = 0;
    // A child without a measured height adds nothing, which is why the cycle below leaves the sum
    // unchanged.
    for (const auto& c : ch) sum += c.measured_height.value_or(0);
    return std::optional(sum);
  };
  f.mount(column.id, kFull, {}, [](Probe& p) { p.content_height = 30; });
  f.mount(column.id, kFull, {}, [](Probe& p) { p.content_height = 45; });
  auto h = controller_measure_content_height(*f.c, column.id, 200);
  ASSERT_TRUE(h);
  // 30 + 45 = 75, the fixed heights the two leaves answer for any width.
  EXPECT_NEAR(*h, 75.0f, 1e-3);

  // A widget that lists itself among its children is cut with a warning.
  f.entry(column.id).children.push_back(column.id);
  h = controller_measure_content_height(*f.c, column.id, 200);
  ASSERT_TRUE(h);
  EXPECT_NEAR(*h, 75.0f, 1e-3);
  // The list was not cleared after the first measurement, so a count of one also shows that the
  // tree without a cycle gave no warning.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "measure_widget_content_height: detected widget cycle at id=1; skipping branch");
  // The extra entry is taken out again so that the next warning counts two children and does not
  // meet the cycle.
  f.entry(column.id).children.pop_back();

  // A list of the wrong length is reported and gives no height.
  warnings.clear();
  column.widths = [](float, const std::vector<ChildLayout>&) {
    return std::optional(std::vector<std::optional<float>>(1));
  };
  EXPECT_FALSE(controller_measure_content_height(*f.c, column.id, 200));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "tests::probe::Probe returned 1 child measurement widths for 2 children");
  log::set_sink({});
}

TEST(Layout, IntrinsicMeasuresComeFromChildren) {
  Fixture f;
  Probe& row = f.mount(std::nullopt, kFull);
  row.from_children = [](const std::vector<ChildLayout>& ch) {
    float tallest = 0;
    // The 0.1 is this probe's own fallback for a child that reports no extent, not a value from
    // the controller.
    for (const auto& c : ch) tallest = std::max(tallest, c.intrinsic_extent.value_or(0.1f));
    return std::optional(tallest);
  };
  LayoutProps wide;
  wide.min_width = 120;
  f.mount(row.id, {0, 0, 0.5f, 0.5f}, wide);           // min width wins over the assigned 200 px
  f.mount(row.id, {0, 0, 0.75f, 0.25f});               // 300 px from its assigned width
  // At 1.9 units, or 760 px, this child would decide the width if hidden children were counted.
  Probe& hidden = f.mount(row.id, {0, 0, 1.9f, 0.25f});
  controller_set_visible(*f.c, hidden.id, false);
  // The larger of the two visible children wins: 120 px from the minimum width against 0.75 / 2 ×
  // 800 = 300 px.
  EXPECT_NEAR(*controller_intrinsic_width(*f.c, row.id), 300.0f, 1e-3);
  // A result of 0.1 shows that no child reported an extent above the fallback.
  EXPECT_NEAR(*controller_measure_intrinsic_main_axis(*f.c, row.id), 0.1f, 1e-6);
  EXPECT_FALSE(controller_intrinsic_width(*f.c, hidden.id));  // a leaf without children or answer
}

TEST(Layout, CallbacksRunForTwoCyclesAtMost) {
  Fixture f;
  Probe& host = f.mount(std::nullopt, kFull);
  int first_runs = 0;
  WidgetId mounted = 0;
  // The probe hands its callback over once and is left without one, so the second cycle does not
  // run this again and mount another child.
  host.callback = [&](VantrelController& c, WidgetId id) {
    ++first_runs;
    auto child = std::make_unique<Probe>(f.journal);
    // The new child hands out a callback of its own in the second cycle.
    child->callback = [](VantrelController&, WidgetId) {};
    mounted = controller_insert_widget(c, id, {0, 0, 1, 1}, {}, std::move(child));
  };
  controller_ensure_layout(*f.c);
  EXPECT_EQ(first_runs, 1);
  // Widget ids start above 0, so 0 still means that the callback never mounted anything.
  ASSERT_NE(mounted, 0u);
  EXPECT_TRUE(f.entry(mounted).arranged_rect == (Rect{0, 0, 1, 1}));  // laid out in the second cycle
  EXPECT_TRUE(f.c->layout_dirty);  // second-cycle callbacks ran; their effects wait
  // No callbacks are left by now, so this pass can finish and clear the flag that the previous one
  // kept set.
  controller_ensure_layout(*f.c);
  EXPECT_FALSE(f.c->layout_dirty);
}

TEST(Layout, CleanRootsAreSkippedAndTheFlagStillClears) {
  Fixture f;
  Probe& root = f.mount(std::nullopt, kFull);
  controller_ensure_layout(*f.c);
  const int arranges = root.arranged;
  // Sets the controller's flag alone, with no widget marked, so there is nothing for the pass to
  // lay out.
  f.c->layout_dirty = true;
  controller_ensure_layout(*f.c);
  EXPECT_EQ(root.arranged, arranges);
  EXPECT_FALSE(f.c->layout_dirty);
}

TEST(Geometry, SetRectBelowAQuarterPixelChangesNothing) {
  Fixture f;
  const WidgetId id = f.mount(std::nullopt, {0, 0, 1, 1}).id;
  settle(f);
  const auto gen = f.c->scene_generation;
  // 0.2 px / 800 × 2 = 0.0005 units, used for both the position and the width.
  const float tiny = 0.2f / 800.0f * 2.0f;
  controller_set_rect(*f.c, id, {tiny, 0, 1 + tiny, 1});
  // The old rect is kept exactly and the small change is not stored, so the rect still matches
  // what is drawn.
  EXPECT_EQ(f.entry(id).assigned_rect, (Rect{0, 0, 1, 1}));
  EXPECT_EQ(f.c->scene_generation, gen);
  EXPECT_FALSE(f.c->scene_dirty);
}

TEST(Geometry, MovingACleanRootTranslatesWithoutLayout) {
  Fixture f;
  Probe& root = f.mount(std::nullopt, {0, 0, 1, 1});
  Probe& child = f.mount(root.id, {0, 0, 0.5f, 0.5f});
  settle(f);
  const int renders = root.renders + child.renders;
  // Only the position differs, by 0.5 units; the size is the same, which lets the retained drawing
  // be moved.
  controller_set_rect(*f.c, root.id, {0.5f, 0, 1, 1});
  EXPECT_FALSE(f.c->layout_dirty);
  EXPECT_FLOAT_EQ(f.entry(child.id).arranged_rect.x, 0.5f);
  EXPECT_FLOAT_EQ(f.entry(root.id).subtree_scene.offset[0], 0.5f);
  // The offset holds the same move twice: 0.5 in window units here above and 0.5 / 2 × 800 = 200
  // in pixels.
  EXPECT_FLOAT_EQ(f.entry(root.id).subtree_scene.offset[2], 200.0f);
  const auto& scene = controller_build_scene(*f.c);
  EXPECT_EQ(root.renders + child.renders, renders);
  ASSERT_EQ(scene.batches.size(), 2u);
  EXPECT_FLOAT_EQ(scene.batches[1].origin[0], 0.5f);

  // A size change lays it out again.
  controller_set_rect(*f.c, root.id, {0.5f, 0, 1.5f, 1});
  EXPECT_TRUE(f.c->layout_dirty);
}

TEST(Geometry, HidingEndsPointerStateInsideAndShowingRepaintsTheSubtree) {
  Fixture f;
  Probe& root = f.mount(std::nullopt, kFull);
  Probe& box = f.mount(root.id, {0, 0, 1, 1});
  Probe& button = f.mount(box.id, {0, 0, 0.5f, 0.5f});
  Probe& outside = f.mount(root.id, {0.5f, 0.5f, 0.5f, 0.5f});
  settle(f);
  // Pointer state is written directly, without events, so that it lies on two levels of the
  // subtree: hover and press on the button, capture on the box.
  f.c->hovered = button.id;
  f.c->pressed = button.id;
  f.c->press_button = PointerButton::Primary;
  f.c->captured = box.id;
  // Drops the entries from mounting and drawing, so that what remains was caused by hiding.
  f.journal->clear();
  controller_set_visible(*f.c, box.id, false);
  EXPECT_FALSE(f.c->hovered);
  EXPECT_FALSE(f.c->pressed);
  EXPECT_FALSE(f.c->press_button.has_value());
  EXPECT_FALSE(f.c->captured);
  EXPECT_EQ(button.calls(), (std::vector<std::string>{"cancel", "leave"}));
  EXPECT_EQ(box.calls(), (std::vector<std::string>{"leave", "gesture_cancel"}));
  // A sibling of the hidden box must hear nothing, though it shares the root with it.
  EXPECT_TRUE(outside.calls().empty());
  settle(f);
  EXPECT_TRUE(f.entry(box.id).subtree_scene.fragments.empty());

  const int renders = button.renders;
  controller_set_visible(*f.c, box.id, true);
  EXPECT_TRUE(f.entry(button.id).widget_scene_dirty);
  // The parent places its children, so it is laid out again when one of them reappears.
  EXPECT_TRUE(f.entry(root.id).needs_layout);
  controller_build_scene(*f.c);
  EXPECT_EQ(button.renders, renders + 1);
}

TEST(Geometry, OffsetSubtreeMovesArrangedRectsAndRepaints) {
  Fixture f;
  Probe& root = f.mount(std::nullopt, kFull);
  Probe& child = f.mount(root.id, {0, 0, 1, 1});
  settle(f);
  controller_offset_subtree(*f.c, root.id, {0, 0});
  // A zero offset returns without marking anything for drawing.
  EXPECT_FALSE(f.c->scene_dirty);
  controller_offset_subtree(*f.c, root.id, {0.25f, 0});
  EXPECT_FLOAT_EQ(f.entry(child.id).arranged_rect.x, 0.25f);
  EXPECT_FLOAT_EQ(child.last_arranged->x, 0.25f);
  // The assigned rect stays as requested; the arranged one alone moves, so a later layout starts
  // again from the request.
  EXPECT_EQ(f.entry(child.id).assigned_rect, (Rect{0, 0, 1, 1}));
  // Unlike a move through controller_set_rect, this one asks for the widgets to be drawn again
  // instead of translating what they drew.
  EXPECT_TRUE(f.entry(child.id).widget_scene_dirty);
  EXPECT_FALSE(f.c->layout_dirty);
}

TEST(Geometry, BoundsFollowContentOffsetExceptForThePinnedChild) {
  Fixture f;
  Probe& scroller = f.mount(std::nullopt, kFull);
  const WidgetId a = f.mount(scroller.id, {0, 0, 1, 1}).id;
  const WidgetId pinned = f.mount(scroller.id, {0, 0.5f, 1, 0.2f}).id;
  scroller.pinned = pinned;
  controller_ensure_layout(*f.c);
  // Set after layout, so the arranged rects do not contain it and the bounds query has to add it.
  f.entry(scroller.id).content_offset = {0, 0.25f};
  EXPECT_EQ(*controller_widget_bounds(*f.c, a), (Rect{0, 0.25f, 1, 1}));
  EXPECT_EQ(*controller_widget_bounds(*f.c, pinned), (Rect{0, 0.5f, 1, 0.2f}));
  // An id that was never mounted gives no bounds rather than an empty rect.
  EXPECT_FALSE(controller_widget_bounds(*f.c, 99));
}

}  // namespace
}  // namespace qim::vantrel_controller
