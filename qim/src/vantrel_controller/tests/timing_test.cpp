/*
 * Checks when the controller steps, repaints or lays out widgets because of deadlines, animations,
 * redraw requests or a changed viewport. Time comes from the fixture's own now, which the tests
 * pass in, so results do not depend on a real clock. The first scene build settles layout and
 * clears the dirty flags, so what is marked afterwards comes from the call being tested.
 */
#include "vantrel_controller/timing.h"

#include <gtest/gtest.h>

#include "probe_widget.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/viewport.h"

namespace qim::vantrel_controller {
namespace {

using namespace std::chrono_literals;
using testing::Fixture;
using testing::Probe;

const Rect kFull{0, 0, 2, 2};

TEST(Timing, DeadlineExactlyAtTheHorizonIsDue) {
  struct Case {
    std::chrono::nanoseconds after;
    // The horizon lies 16,666,666 ns ahead and is inclusive; one nanosecond later is no longer
    // due.
    bool due;
  } cases[] = {{16'666'666ns, true}, {16'666'667ns, false}, {0ns, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.after.count());
    Fixture f;
    // Adding the horizon to 983,333,334 ns gives exactly 1,000,000,000, so the sum has to roll
    // over to the full second 6.
    f.now = Instant{} + 5s + 983'333'334ns;  // the horizon carries into the next second
    Probe& caret = f.mount(std::nullopt, kFull);
    Probe& other = f.mount(std::nullopt, kFull);
    caret.deadline = f.now + k.after;
    controller_build_scene(*f.c);
    controller_tick(*f.c, f.now);
    // True in each case, whether the deadline was due or everything was repainted. Only the other
    // widget tells the two apart.
    EXPECT_EQ(f.entry(caret.id).widget_scene_dirty, true);
    // With nothing due, the tick repaints everything instead.
    EXPECT_EQ(f.entry(other.id).widget_scene_dirty, !k.due);
  }
}

TEST(Timing, AnimationThatChangesLayoutRelaysOnlyItsSubtree) {
  Fixture f;
  Probe& root = f.mount(std::nullopt, kFull);
  Probe& sibling = f.mount(root.id, {-0.5f, 0, 1, 2});
  Probe& drawer = f.mount(root.id, {0.5f, 0, 1, 2}, {}, [](Probe& p) {
    p.animating = p.animation_changes_layout = true;
  });
  Probe& inside = f.mount(drawer.id, {0, 0, 0.5f, 0.5f});
  controller_build_scene(*f.c);
  const int sibling_arranged = sibling.arranged, drawer_arranged = drawer.arranged;
  const int sibling_renders = sibling.renders;
  EXPECT_TRUE(controller_has_animation(*f.c));
  EXPECT_TRUE(controller_advance_animations(*f.c, f.now));
  EXPECT_EQ(drawer.calls().back(), "animate");
  controller_build_scene(*f.c);
  // Exactly one more layout for the drawer and none for its sibling, which is not rendered again
  // either. The step marks the drawer and leaves their common parent's other children alone.
  EXPECT_EQ(drawer.arranged, drawer_arranged + 1);
  EXPECT_EQ(sibling.arranged, sibling_arranged);
  EXPECT_EQ(sibling.renders, sibling_renders);
  (void)inside;
}

TEST(Timing, AnimationInsideAHiddenContainerIsNotStepped) {
  Fixture f;
  Probe& box = f.mount(std::nullopt, kFull);
  Probe& spinner = f.mount(box.id, kFull, {}, [](Probe& p) { p.animating = true; });
  // Only the container is hidden, not the spinner, so visibility has to be checked through the
  // ancestors.
  controller_set_visible(*f.c, box.id, false);
  EXPECT_FALSE(controller_has_animation(*f.c));
  EXPECT_FALSE(controller_advance_animations(*f.c, f.now));
  EXPECT_FALSE(controller_entry_deadline(*f.c, f.entry(spinner.id)).has_value());
  // Its own deadline still counts when it comes.
  spinner.deadline = f.now;
  EXPECT_TRUE(controller_advance_animations(*f.c, f.now));
}

TEST(Timing, StoredDeadlineIsUsedOnlyWhileTheSceneIsCurrent) {
  Fixture f;
  Probe& caret = f.mount(std::nullopt, kFull);
  caret.deadline = f.now + 500ms;
  controller_build_scene(*f.c);
  caret.deadline = f.now + 900ms;  // the widget moved on; the rendered scene still says 500 ms
  EXPECT_EQ(controller_entry_deadline(*f.c, f.entry(caret.id)), f.now + 500ms);
  // Once the scene is dirty, its stored 500 ms no longer count and the widget is asked again,
  // which gives 900 ms.
  f.entry(caret.id).widget_scene_dirty = true;
  EXPECT_EQ(controller_entry_deadline(*f.c, f.entry(caret.id)), f.now + 900ms);
}

TEST(Timing, RedrawRequestsRelayoutTheAskers) {
  Fixture f;
  Probe& a = f.mount(std::nullopt, kFull);
  Probe& b = f.mount(std::nullopt, kFull);
  EXPECT_FALSE(controller_refresh_dirty(*f.c));
  controller_build_scene(*f.c);
  b.redraw_request = true;
  EXPECT_TRUE(controller_refresh_dirty(*f.c));
  // The request leads to a new layout and not just a repaint, and only for the widget that asked.
  EXPECT_TRUE(f.entry(b.id).needs_layout);
  EXPECT_FALSE(f.entry(a.id).needs_layout);
  EXPECT_FALSE(controller_refresh_dirty(*f.c));  // asking clears the request
}

TEST(Viewport, ScaleChangeRelaysOnlyWidgetsThatNeedIt) {
  class Scaled : public Probe {
   public:
    using Probe::Probe;
    // Only the third flag is set, the one for a changed scale. Repainting is switched off, so a
    // layout can come only from this answer.
    vantrel_widgets::ViewportChange relayout_on_viewport_change() const override { return {false, false, true}; }
    vantrel_widgets::ViewportChange repaint_on_viewport_change() const override { return {}; }
  };
  Fixture f;
  const WidgetId plain = f.mount(std::nullopt, kFull).id;
  auto s = std::make_unique<Scaled>(f.journal);
  const WidgetId scaled = controller_insert_widget(*f.c, std::nullopt, kFull, {}, std::move(s));
  LayoutProps limited;
  limited.max_width = 300;
  const WidgetId bounded = f.mount(std::nullopt, kFull, limited).id;
  controller_build_scene(*f.c);

  const auto gen = f.c->scene_generation;
  controller_set_viewport(*f.c, Viewport{800, 600, 1.0f});
  EXPECT_EQ(f.c->scene_generation, gen);  // the same viewport twice changes nothing

  controller_set_viewport(*f.c, Viewport{800, 600, 2.0f});
  EXPECT_FALSE(f.entry(plain).needs_layout);
  EXPECT_TRUE(f.entry(plain).widget_scene_dirty);  // repaints on everything by default
  EXPECT_TRUE(f.entry(scaled).needs_layout);
  EXPECT_TRUE(f.entry(bounded).needs_layout);  // 300 logical px now resolve to twice the units
  controller_build_scene(*f.c);
  // 300 logical pixels at scale 2 are 600 of the 800 physical ones, and 600 / 800 of the 2 units
  // is 1.5. At scale 1 it was 0.75.
  EXPECT_FLOAT_EQ(f.entry(bounded).arranged_rect.width, 1.5f);
}

}  // namespace
}  // namespace qim::vantrel_controller
