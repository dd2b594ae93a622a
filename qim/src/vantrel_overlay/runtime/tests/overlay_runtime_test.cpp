/*
 * Drives the overlay runtime through its public calls and checks what one frame step does to the
 * entries and to the controller's widgets. Opens, closes and replacements are queued and take
 * effect in step(), while overlay_is_open() already answers for the queue. Tests therefore often
 * check twice, before the step for the promised state and after it for the mounted one. Work
 * queued by a completion during a step waits for the next, and a builder that calls back into the
 * runtime ends the process.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "vantrel_controller/geometry.h"
#include "vantrel_overlay/runtime/menu_surface.h"
#include "vantrel_overlay/runtime/tests/overlay_fixture.h"
#include "vantrel_widgets/vantrelOverlayBarrier/vantrel_overlay_barrier.h"

namespace qim::vantrel_overlay::runtime {
namespace {

using namespace testing;
namespace vc = vantrel_controller;

TEST(OverlayRuntime, IdsAreConsecutiveAndOpenFollowsTheQueue) {
  OverlayFixture f;
  const OverlayId first = f.open(dialog_spec());
  const OverlayId second = f.open(dialog_spec());
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(second, 2u);
  EXPECT_TRUE(overlay_is_open(f.overlays, first));
  // Both commands for this entry are still queued, yet the answers below already count the close.
  overlay_close(f.overlays, first);
  EXPECT_FALSE(overlay_is_open(f.overlays, first));
  EXPECT_TRUE(overlay_is_open(f.overlays, second));
  EXPECT_TRUE(overlay_has_pending_work(f.overlays));
  f.step();
  EXPECT_EQ(f.open_ids(), std::vector<OverlayId>{second});
  EXPECT_FALSE(overlay_has_pending_work(f.overlays));
  // The id of the closed entry is not handed out again.
  EXPECT_EQ(f.open(dialog_spec()), 3u);
}

TEST(OverlayRuntime, DismissalCallbacksRunOnlyForEntriesThatReallyClosed) {
  OverlayFixture f;
  std::vector<OverlayId> dismissed;
  const OverlayId opened_and_closed = f.open(dialog_spec());
  overlay_close(f.overlays, opened_and_closed);
  // No entry has this id, so the close must be ignored and its callback below must stay silent.
  overlay_close(f.overlays, 99);
  const OverlayId stays = f.open(dialog_spec());
  // The callbacks are registered after the closes were queued but before the step that carries
  // them out, which is early enough for them to run.
  for (OverlayId id : {opened_and_closed, OverlayId{99}, stays}) {
    overlay_on_dismissed(f.overlays, id, [&dismissed, id] { dismissed.push_back(id); });
  }
  f.step();
  EXPECT_EQ(dismissed, std::vector<OverlayId>{opened_and_closed});
  EXPECT_EQ(f.open_ids(), std::vector<OverlayId>{stays});
  EXPECT_EQ(f.controller->roots.size(), 2u);  // the remaining barrier and root
}

TEST(OverlayRuntime, ClosingTheLowerEntryLowersTheUpperOnesKeysByTen) {
  OverlayFixture f;
  const OverlayId lower = f.open(dialog_spec());
  f.open(dialog_spec());
  f.step();
  const OverlayEntry& upper = f.entry(1);
  // Copied before the next step, because `upper` refers to slot 1 of the vector and that slot is
  // gone once the lower entry is removed.
  const WidgetId barrier = *upper.barrier, root = upper.root, content = upper.content;
  // An entry's keys start at 1000 plus ten times its position; the barrier takes that value, the
  // root one more and the content two more. At position 1 this gives 1010, 1011 and 1012, and
  // after the move to position 0 it gives 1000, 1001 and 1002.
  EXPECT_EQ(f.z(barrier), 1010);
  EXPECT_EQ(f.z(root), 1011);
  EXPECT_EQ(f.z(content), 1012);
  overlay_close(f.overlays, lower);
  f.step();
  EXPECT_EQ(f.z(barrier), 1000);
  EXPECT_EQ(f.z(root), 1001);
  EXPECT_EQ(f.z(content), 1002);
  EXPECT_EQ(f.controller->roots.back(), root);
}

TEST(OverlayRuntime, EscapeClosesTheTopmostDismissibleEntryUnlessAGateStopsIt) {
  struct Case {
    const char* name;
    std::vector<OverlaySpec> specs;  // bottom first
    bool blocks;
    std::vector<std::size_t> left;   // positions still open after Escape
  };
  OverlaySpec gated = dialog_spec();
  // The flag starts false, which is the closed gate. Copies of the spec share it through the
  // pointer.
  gated.close_gate = std::make_shared<std::atomic<bool>>(false);
  // A closed gate on top absorbs the dismissal, so the dialog beneath it stays open too. A hint is
  // passed over instead: the dialog under it closes and the hint at position 1 remains. A hint
  // alone neither closes nor blocks the page.
  const Case cases[] = {
      {"closed gate on top", {dialog_spec(), gated}, true, {0, 1}},
      {"hint over a dialog", {dialog_spec(), hint_spec()}, true, {1}},
      {"only a hint", {hint_spec()}, false, {0}},
      {"two dialogs", {dialog_spec(), dialog_spec()}, true, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OverlayFixture f;
    std::vector<OverlayId> ids;
    for (const OverlaySpec& s : c.specs) ids.push_back(f.open(s));
    f.step();
    EXPECT_EQ(overlay_blocks_page_input(f.overlays), c.blocks);
    overlay_dismiss_top(f.overlays);
    std::vector<OverlayId> want;
    for (std::size_t i : c.left) want.push_back(ids[i]);
    // Checked before the step as well, since the dismissal must show in the queue at once.
    for (OverlayId id : ids) {
      EXPECT_EQ(overlay_is_open(f.overlays, id), std::find(want.begin(), want.end(), id) != want.end());
    }
    f.step();
    EXPECT_EQ(f.open_ids(), want);
  }
}

TEST(OverlayRuntime, CompletionFromAnotherThreadRunsOnTheUiThreadAfterThatStepsCommands) {
  OverlayFixture f;
  const OverlayId id = f.open(dialog_spec());
  std::thread::id ran_on;
  bool entry_existed = false;
  std::thread worker([&] {
    overlay_post_completion(f.overlays, [&](OverlayHandle& h) {
      ran_on = std::this_thread::get_id();
      entry_existed = !h.runtime->entries.empty() && h.runtime->entries.front().id == id;
      // A completion may queue work: it runs at the next step.
      overlay_close(h, id);
    });
  });
  // Joining first ensures that the completion is posted before the step, and that the locals
  // captured by reference are no longer used by the worker.
  worker.join();
  f.step();
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  EXPECT_TRUE(entry_existed);
  // The completion's close was queued during the step that ran it, so the entry survives until the
  // following one.
  EXPECT_EQ(f.open_ids(), std::vector<OverlayId>{id});
  f.step();
  EXPECT_TRUE(f.open_ids().empty());
}

TEST(OverlayRuntime, BarrierTapClosesItsEntry) {
  OverlayFixture f;
  OverlaySpec s = dialog_spec();
  s.dismiss_on_barrier_tap = true;
  f.open(s);
  f.step();
  const WidgetId barrier = *f.entry(0).barrier;
  EXPECT_EQ(vc::controller_entry(*f.controller, barrier)->layout_props.hit_mode, 2);
  // The dialog covers the middle half of the window, from -0.5 to 0.5 on both axes, so this point
  // lies outside it.
  EXPECT_TRUE(vc::controller_tap_widget(*f.controller, barrier, {0.9f, 0.9f}));
  f.step();
  EXPECT_TRUE(f.open_ids().empty());
  // No roots left means that the barrier went together with the entry's root.
  EXPECT_TRUE(f.controller->roots.empty());
}

TEST(OverlayRuntime, ReplacingADialogKeepsItsBarrierAndPlace) {
  OverlayFixture f;
  const OverlayId lower = f.open(dialog_spec());
  f.open(dialog_spec());
  f.step();
  const WidgetId old_barrier = *f.entry(0).barrier, old_root = f.entry(0).root;
  // This pointer is used again after the step, which works because the replacement keeps the
  // barrier widget itself.
  auto* b = vc::controller_widget_as<vantrel_widgets::vantrel_overlay_barrier::VantrelOverlayBarrier>(*f.controller,
                                                                                                     old_barrier);
  // Puts the barrier in the state of a finished fade, so the is_animating() check below would show
  // a fade started again by the replacement.
  b->opacity = 1.0f;
  b->fade.deadline.reset();
  OverlaySpec replacement = dialog_spec();
  replacement.scrim_colour = {0.2f, 0.2f, 0.2f, 0.3f};
  replacement.dismiss_on_barrier_tap = true;
  overlay_queue_replace(f.overlays, lower, replacement,
                        std::make_unique<KeysBuilder>(0, HandlerKind::None, std::make_shared<KeysBuilder::Out>()));
  f.step();
  EXPECT_EQ(f.open_ids().front(), lower);
  EXPECT_EQ(*f.entry(0).barrier, old_barrier);
  EXPECT_NE(f.entry(0).root, old_root);
  EXPECT_EQ(vc::controller_entry(*f.controller, old_root), nullptr);
  EXPECT_FALSE(b->is_animating());
  // The new scrim colour's fourth component, so the kept barrier takes on the new look as well as
  // the new tap behaviour.
  EXPECT_EQ(b->alpha, 0.3f);
  EXPECT_TRUE(b->tap_action != nullptr);
  EXPECT_EQ(f.z(f.entry(0).root), 1001);
  // Two entries with a barrier and a root apiece; the replaced root must not linger.
  EXPECT_EQ(f.controller->roots.size(), 4u);
}

TEST(OverlayRuntime, DropdownMenuNearTheBottomOpensAboveAndGrowsUpward) {
  OverlayFixture f;
  OverlaySpec s;
  s.surface_kind = SurfaceKind::DropdownMenu;
  // This anchor ends at y 270, so a list 150 high would reach 420, past the window's edge at 300.
  // It opens above and spans 80 to 230. The second anchor ends at -230 and has room below.
  s.placement = Anchored{.preferred_size = {200, 150}, .anchor = LogicalRect{0, 250, 200, 40}, .side = AnchorSide::Below};
  f.open(s);
  s.placement = Anchored{.preferred_size = {200, 150}, .anchor = LogicalRect{0, -250, 200, 40}, .side = AnchorSide::Below};
  f.open(s);
  f.step();
  using menu_surface::DropdownMenuSurface;
  const auto* up = vc::controller_widget_as<DropdownMenuSurface>(*f.controller, f.entry(0).root);
  const auto* down = vc::controller_widget_as<DropdownMenuSurface>(*f.controller, f.entry(1).root);
  ASSERT_TRUE(up && down);
  EXPECT_FALSE(up->reveal_down);
  EXPECT_TRUE(down->reveal_down);
  // Zero radii take the theme's.
  EXPECT_GT(up->radii[0], 0.0f);
  // Above the anchor: its bottom edge (y up) sits above the anchor's top.
  const Rect r = *vc::controller_widget_bounds(*f.controller, f.entry(0).root);
  EXPECT_NEAR(r.min_y(), -2.0f * 230 / 600, 1e-5f);
}

TEST(OverlayRuntime, ContentHostIsTheRootLessItsPadding) {
  OverlayFixture f;
  OverlaySpec s = dialog_spec();
  s.padding = {10, 30, 20, 40};
  f.open(s);
  f.step();
  // Padding is left, right, top, bottom: the 400 by 300 root leaves 360 by 240. The centre moves
  // by (10 - 30) / 2 = -10 across and (20 - 40) / 2 = -10 down, and the latter turns positive
  // because normalised y points up.
  const Rect content = vc::controller_entry(*f.controller, f.entry(0).content)->assigned_rect;
  EXPECT_NEAR(content.width, 2.0f * 360 / 800, 1e-6f);
  EXPECT_NEAR(content.height, 2.0f * 240 / 600, 1e-6f);
  EXPECT_NEAR(content.x, 2.0f * -10 / 800, 1e-6f);
  EXPECT_NEAR(content.y, -2.0f * -10 / 600, 1e-6f);
}

TEST(OverlayRuntimeDeath, CallingBackFromABuilderFailsLoudly) {
  // This style runs the test again in a fresh process for the death check. The fixture is made
  // inside the statement, so the runtime that dies belongs to that child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        OverlayFixture f;
        auto builder = std::make_unique<KeysBuilder>(0, HandlerKind::None, std::make_shared<KeysBuilder::Out>());
        builder->during_build = [](OverlayHandle& h) { overlay_is_open(h, 1); };
        overlay_queue_open(f.overlays, CommandKind::OpenCustom, hint_spec(), std::move(builder));
        f.step();
      },
      "overlay runtime used from inside its own step");
}

}  // namespace
}  // namespace qim::vantrel_overlay::runtime
