#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/hover_hint/hover_hint.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_overlay::hover_hint {
namespace {

namespace vc = vantrel_controller;
using namespace std::chrono_literals;
using vantrel_widgets::Rect;
using vantrel_widgets::vantrel_button::VantrelButton;

// A window with two icon buttons side by side: "Import calendar" on the
// left, one without a hint on the right.
struct HintFixture {
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({800, 600, 1});
  runtime::OverlayHandle overlays = runtime::overlay_runtime_new();
  HoverHint hint{overlays};
  WidgetId named = button(Rect{-0.5f, 0.5f, 0.1f, 0.1f}, "Import calendar");
  WidgetId bare = button(Rect{0.5f, 0.5f, 0.1f, 0.1f}, "");
  Instant t = Instant{} + 1h;

  ~HintFixture() { runtime::overlay_runtime_release(overlays); }

  WidgetId button(Rect r, std::string text) {
    auto b = std::make_unique<VantrelButton>();
    b->icon_only = true;
    b->hint = std::move(text);
    return vc::controller_insert_widget(*c, std::nullopt, r, {}, std::move(b));
  }
  /// The pointer moves onto `id`, `after` the last step.
  void move_to(WidgetId id, std::chrono::milliseconds after = 0ms) {
    t += after;
    vc::controller_ensure_layout_if_dirty(*c);
    const Rect b = *vc::controller_widget_bounds(*c, id);
    vc::controller_pointer_drag(*c, {b.x, b.y});
    hint.pointer_moved(*c, t);
  }
  /// One turn of the window's loop `after` the last: the hint's step, then the overlay step.
  std::optional<Instant> turn(std::chrono::milliseconds after) {
    t += after;
    const auto next = hint.step(*c, t);
    runtime::overlay_build_frame(overlays, *c);
    return next;
  }
  /// The words of the open hint; empty when none is open.
  std::string shown() {
    for (const runtime::OverlayEntry& e : overlays.runtime->entries) {
      for (WidgetId child : vc::controller_children_of(*c, e.content)) {
        if (auto* text = vc::controller_widget_as<vantrel_widgets::vantrel_text::VantrelText>(*c, child)) return text->text;
      }
    }
    return {};
  }
};

TEST(HoverHint, ShowsOnlyOnceThePointerHasRestedOnTheControlAndSitsBelowIt) {
  HintFixture f;
  f.move_to(f.named);
  const Instant rested = f.t + kRest;
  EXPECT_EQ(f.turn(0ms), rested);
  EXPECT_EQ(f.turn(kRest - 100ms), rested);
  EXPECT_EQ(f.shown(), "");
  // A move on the control starts the rest again.
  f.move_to(f.named, 50ms);
  const Instant rested_again = f.t + kRest;
  EXPECT_EQ(f.turn(kRest - 50ms), rested_again);
  EXPECT_EQ(f.shown(), "");
  EXPECT_EQ(f.turn(50ms), std::nullopt);
  ASSERT_EQ(f.shown(), "Import calendar");

  vc::controller_ensure_layout_if_dirty(*f.c);
  const Rect control = *vc::controller_widget_bounds(*f.c, f.named);
  const Rect box = *vc::controller_widget_bounds(*f.c, f.overlays.runtime->entries.at(0).root);
  EXPECT_LT(box.max_y(), control.min_y()) << "the hint covers its control";
  EXPECT_NEAR(box.x, control.x, 0.01f) << "the hint is not centred under its control";
  // Its words fill the box, less its padding.
  const WidgetId words = vc::controller_children_of(*f.c, f.overlays.runtime->entries.at(0).content).at(0);
  const Rect text = *vc::controller_widget_bounds(*f.c, words);
  EXPECT_GT(text.width, box.width * 0.75f) << "the words have no room";
  EXPECT_GT(text.height, box.height * 0.5f) << "the words have no room";
  // It takes no input: the pointer over it finds the page below.
  EXPECT_EQ(vc::controller_topmost_target(*f.c, {box.x, box.y}), std::nullopt);

  // Moving within the control keeps it; a control without a hint shows none.
  f.move_to(f.named, 10ms);
  f.turn(0ms);
  EXPECT_EQ(f.shown(), "Import calendar");
  f.move_to(f.bare, 10ms);
  f.turn(0ms);
  EXPECT_EQ(f.shown(), "");
  EXPECT_EQ(f.turn(kRest), std::nullopt);
  EXPECT_EQ(f.shown(), "");
}

TEST(HoverHint, GoesOnAPressOrLeavingAndAfterAPressReturnsOnlyWhenThePointerComesBack) {
  for (const bool press : {true, false}) {
    SCOPED_TRACE(press ? "press" : "left the window");
    HintFixture f;
    f.move_to(f.named);
    f.turn(kRest);
    ASSERT_EQ(f.shown(), "Import calendar");
    if (press) {
      f.hint.dismiss();
    } else {
      f.hint.pointer_left();
    }
    f.turn(0ms);
    EXPECT_EQ(f.shown(), "");
    // Still on the control after a press, the pointer rests in vain.
    f.move_to(f.named, 10ms);
    f.turn(kRest);
    EXPECT_EQ(f.shown(), press ? "" : "Import calendar");
    // Away and back, it shows again.
    f.move_to(f.bare, 10ms);
    f.move_to(f.named, 10ms);
    f.turn(kRest);
    EXPECT_EQ(f.shown(), "Import calendar");
  }
}

TEST(HoverHint, FollowsItsControlsWordsAndGoesWithTheControl) {
  HintFixture f;
  f.move_to(f.named);
  f.turn(kRest);
  ASSERT_EQ(f.shown(), "Import calendar");
  // New words close the old ones at once.
  vc::controller_widget_as<VantrelButton>(*f.c, f.named)->hint = "Kalender importieren";
  f.turn(0ms);
  EXPECT_EQ(f.shown(), "");
  f.move_to(f.named, 10ms);
  f.turn(kRest);
  EXPECT_EQ(f.shown(), "Kalender importieren");
  // Removed (a list rebuilt under the pointer), its hint goes with it.
  vc::controller_remove_subtree(*f.c, f.named);
  f.turn(0ms);
  EXPECT_EQ(f.shown(), "");
  EXPECT_TRUE(f.overlays.runtime->entries.empty());
}

}  // namespace
}  // namespace qim::vantrel_overlay::hover_hint
