/*
 * Sends scrolls, touch captures and drags through a controller full of probe widgets and checks
 * how the content moved. A scroll takes one of two paths: either it is logged as a translation
 * under a key, or the log stays empty and the moved widgets get new arranged rects or own
 * translations. On both paths the reported bounds have to follow what is drawn. All but the log
 * limit case build a scene before they act, and then compare render counts, the translation log
 * and bounds with the state before.
 */
#include "vantrel_controller/scrolling.h"

#include <gtest/gtest.h>

#include "probe_widget.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/scene_translation.h"

namespace qim::vantrel_controller {
namespace {

using testing::Fixture;
using testing::Probe;

const Rect kFull{0, 0, 2, 2};

// A list whose rows are composed under its scroll key and that reports every
// accepted scroll as a shift of its children.
struct List {
  Fixture f;
  Probe* list;
  std::vector<Probe*> rows;
  // The list reports the fixed step as its shift, so expected positions follow from step and not
  // from the delta passed to the scroll. One focusable row is enough to send the whole list down
  // the fallback path.
  explicit List(float step, bool focusable_row = false) {
    LayoutProps props;
    props.clip_children = 1;
    list = &f.mount(std::nullopt, kFull, props, [step](Probe& p) {
      p.translates = p.takes_scroll = p.reports_metrics = true;
      p.children_shift_after_scroll = vantrel_widgets::ContentShift{std::nullopt, 0.0f, step};
    });
    for (int i = 0; i < 3; ++i) {
      // The rows sit at y 0.5, 0 and -0.5. The middle one starts at 0, so after a scroll its
      // position is the shift itself.
      rows.push_back(&f.mount(list->id, {0, 0.5f - 0.5f * i, 2, 0.4f}, {}, [&](Probe& p) {
        p.focusable = focusable_row && i == 0;
      }));
    }
    controller_build_scene(*f.c);
  }
  // Adds up the list and its rows, so one comparison catches a redraw of any of them.
  int renders() const {
    int n = list->renders;
    for (auto* r : rows) n += r->renders;
    return n;
  }
};

TEST(Scrolling, WheelOnTheTranslationPathLogsOneRecordAndRedrawsNothing) {
  List t(0.1f);
  auto& c = *t.f.c;
  const int renders = t.renders();
  // Taken before the scroll: the key identifies the row's batch in the rebuilt scene, where its
  // position in the list of batches is not known.
  const auto row_key = t.f.entry(t.rows[1]->id).widget_scene.fragments.at(0).fragment_key;
  // The flag is controller state and not an argument, so it is set just for this call and cleared
  // again before the scene is built.
  c.wheel_scroll = true;
  const ScrollOutcome out = controller_scroll_at(c, {0, 0}, 0.1f);
  c.wheel_scroll = false;
  EXPECT_TRUE(out.moved);
  EXPECT_TRUE(out.stopped);
  ASSERT_EQ(c.translation_log.size(), 1u);
  EXPECT_EQ(c.translation_log[0].key, TranslationKey::children(t.list->id));
  // The record carries the generation the scroll itself produced, so the log ends exactly at the
  // current scene.
  EXPECT_EQ(c.translation_log[0].generation, c.scene_generation);
  EXPECT_FLOAT_EQ(t.f.entry(t.list->id).content_offset[1], 0.1f);
  EXPECT_EQ(c.last_scrolled, t.list->id);

  const auto& scene = controller_build_scene(c);
  EXPECT_EQ(t.renders(), renders);
  bool found = false;
  for (const auto& b : scene.batches) {
    if (b.fragment_key != row_key) continue;
    found = true;
    // The shift shows in key_offset and in the resulting origin, while origin_ndc keeps the
    // unscrolled place: 0 + 0.1 = 0.1.
    EXPECT_FLOAT_EQ(b.key_offset[1], 0.1f);
    EXPECT_FLOAT_EQ(b.origin[1], 0.1f);  // the row sits at y 0, moved by the scroll
    EXPECT_FLOAT_EQ(b.origin_ndc[1], 0.0f);
  }
  EXPECT_TRUE(found);
  // Bounds and hit testing see the rows where they are drawn.
  EXPECT_FLOAT_EQ(controller_widget_bounds(c, t.rows[1]->id)->y, 0.1f);
}

TEST(Scrolling, FocusableContentTakesTheFallbackAndMovesArrangedRects) {
  List t(0.1f, /*focusable_row=*/true);
  auto& c = *t.f.c;
  const int renders = t.renders();
  c.wheel_scroll = true;
  controller_scroll_at(c, {0, 0}, 0.1f);
  // An empty log is the sign that the fallback ran. Row 0 then goes from 0.5 to 0.6 in its
  // arranged rect, while row 1 keeps its rect and carries 0.1 as an own translation.
  EXPECT_TRUE(c.translation_log.empty());
  EXPECT_FLOAT_EQ(t.f.entry(t.rows[0]->id).arranged_rect.y, 0.6f);           // focusable: moved for real
  EXPECT_FLOAT_EQ(t.f.entry(t.rows[1]->id).own_translation[1], 0.1f);        // others: an own translation
  controller_build_scene(c);
  EXPECT_EQ(t.renders(), renders);
}

// A widget that tracks its position (to place an IME window, say) must hear
// where a scroll moved it, however deep it sits and whichever path moved it.
TEST(Scrolling, ScrolledDescendantsThatTrackTheirPositionHearTheirNewRect) {
  for (bool fallback : {false, true}) {
    SCOPED_TRACE(fallback ? "fallback" : "translation path");
    List t(0.1f, /*focusable_row=*/fallback);
    auto& c = *t.f.c;
    // Sits two levels below the scrolled list, so telling only the direct children would miss it.
    // The second widget, under another row, moves just as far but does not track its position.
    Probe& tracker = t.f.mount(t.rows[1]->id, {0, 0, 1, 0.2f}, {}, [](Probe& p) { p.tracks = true; });
    Probe& plain = t.f.mount(t.rows[2]->id, {0, 0, 1, 0.2f});
    controller_build_scene(c);
    const Rect before = *controller_widget_bounds(c, tracker.id);
    const int plain_arranged = plain.arranged;
    // Cleared so that a value found later can only come from the scroll and not from the first
    // layout.
    tracker.last_arranged.reset();

    c.wheel_scroll = true;
    ASSERT_TRUE(controller_scroll_at(c, {0, 0}, 0.1f).moved);
    c.wheel_scroll = false;
    // Confirms that each round really took the path it is named after. Otherwise both rounds could
    // pass by testing the same one.
    EXPECT_EQ(c.translation_log.empty(), fallback);

    const Rect after = *controller_widget_bounds(c, tracker.id);
    EXPECT_FLOAT_EQ(after.y, before.y + 0.1f);
    ASSERT_TRUE(tracker.last_arranged.has_value());
    EXPECT_EQ(*tracker.last_arranged, after);
    EXPECT_EQ(plain.arranged, plain_arranged);  // nobody else is asked
  }
}

// A container that relays itself out after a scroll, inside a list that was
// scrolled by translation: its clean children keep moving with the outer list.
TEST(Scrolling, RelayoutInPlaceBelowATranslatedListKeepsChildrenWhereTheyAre) {
  Fixture f;
  Probe& outer = f.mount(std::nullopt, kFull, {}, [](Probe& p) {
    p.translates = p.takes_scroll = true;
    p.children_shift_after_scroll = vantrel_widgets::ContentShift{std::nullopt, 0.0f, 0.1f};
  });
  // Answers a scroll by laying its children out again instead of reporting a shift, so the 0.05
  // sent to it below shows up in no position.
  Probe& inner = f.mount(outer.id, {0, 0, 2, 1}, {}, [](Probe& p) { p.takes_scroll = p.relayout_after_scroll = true; });
  Probe& row = f.mount(inner.id, {0, 0.2f, 1, 0.2f});
  controller_build_scene(*f.c);
  const auto row_key = f.entry(row.id).widget_scene.fragments.at(0).fragment_key;

  ASSERT_TRUE(controller_scroll_dispatch(*f.c, outer.id, 0.1f).moved);
  ASSERT_EQ(f.c->translation_log.size(), 1u);
  EXPECT_FLOAT_EQ(controller_widget_bounds(*f.c, row.id)->y, 0.3f);

  ASSERT_TRUE(controller_scroll_dispatch(*f.c, inner.id, 0.05f).moved);
  // The arranged rect stays free of the outer shift, which is added when bounds are asked for: 0.2
  // + 0.1 = 0.3. If the relayout wrote the shifted place into the rect, the shift would count
  // twice and give 0.4.
  EXPECT_FLOAT_EQ(f.entry(row.id).arranged_rect.y, 0.2f);
  EXPECT_FLOAT_EQ(controller_widget_bounds(*f.c, row.id)->y, 0.3f);
  bool drawn = false;
  for (const auto& b : controller_build_scene(*f.c).batches) {
    if (b.fragment_key != row_key) continue;
    drawn = true;
    EXPECT_FLOAT_EQ(b.origin[1], 0.3f);
  }
  EXPECT_TRUE(drawn);
}

// The same below a list that moved its children by own translations: the
// relayout keeps the container where the list's scroll put it.
TEST(Scrolling, RelayoutInPlaceKeepsTheOwnTranslationOfAFallbackScroll) {
  Fixture f;
  Probe& outer = f.mount(std::nullopt, kFull, {}, [](Probe& p) {
    p.takes_scroll = true;  // no scroll key: its children take own translations
    p.children_shift_after_scroll = vantrel_widgets::ContentShift{std::nullopt, 0.0f, 0.1f};
  });
  Probe& inner = f.mount(outer.id, {0, 0, 2, 1}, {}, [](Probe& p) { p.takes_scroll = p.relayout_after_scroll = true; });
  Probe& row = f.mount(inner.id, {0, 0.2f, 1, 0.2f});
  controller_build_scene(*f.c);

  ASSERT_TRUE(controller_scroll_dispatch(*f.c, outer.id, 0.1f).moved);
  // Here the shift is kept on the container itself and not under a key, so a relayout that reset
  // the container would lose it.
  ASSERT_FLOAT_EQ(f.entry(inner.id).own_translation[1], 0.1f);
  ASSERT_TRUE(controller_scroll_dispatch(*f.c, inner.id, 0.05f).moved);
  EXPECT_FLOAT_EQ(controller_widget_bounds(*f.c, inner.id)->y, 0.1f);
  EXPECT_FLOAT_EQ(controller_widget_bounds(*f.c, row.id)->y, 0.3f);
  // The rebuild must neither drop the translation nor add it again: the row stays at 0.2 + 0.1 =
  // 0.3.
  controller_build_scene(*f.c);
  EXPECT_FLOAT_EQ(controller_widget_bounds(*f.c, row.id)->y, 0.3f);
}

TEST(Scrolling, FallbackCullsContentScrolledOutOfItsInnerClip) {
  Fixture f;
  LayoutProps clip;
  clip.clip_children = 1;
  Probe& list = f.mount(std::nullopt, {0, 0, 2, 1}, clip, [](Probe& p) {
    p.translates = p.takes_scroll = true;
    p.children_shift_after_scroll = vantrel_widgets::ContentShift{std::nullopt, 0.0f, 3.0f};
  });
  // The row clips as well, which gives the text below it two clips: the list's as the outer and
  // the row's as the inner. Being focusable, it also forces the fallback.
  Probe& row = f.mount(list.id, {0, 0, 2, 0.5f}, clip, [](Probe& p) { p.focusable = true; });
  Probe& text = f.mount(row.id, {0, 0, 1, 0.25f});
  controller_build_scene(*f.c);
  const auto key = f.entry(text.id).widget_scene.fragments.at(0).fragment_key;
  const RetainedScene& scene = f.entry(list.id).subtree_scene;
  const DrawFragment& before = scene.fragments.at(scene.fragment_index.at(key));
  ASSERT_TRUE(before.outer_clip.present());
  ASSERT_TRUE(before.inner_clip.present());

  // The list spans y -0.5 to 0.5. After the shift the row spans 2.75 to 3.25, so nothing of it
  // remains inside.
  ASSERT_TRUE(controller_scroll_dispatch(*f.c, list.id, 3.0f).moved);
  EXPECT_TRUE(f.c->translation_log.empty());  // focusable content: the fallback
  // Looked up again by key, since the scroll may have changed the scene that the earlier reference
  // points into.
  const DrawFragment& after = scene.fragments.at(scene.fragment_index.at(key));
  // Moved out of the list's clip: culled, not left without a clip.
  EXPECT_TRUE(after.clip.present());
  // A culled fragment keeps a clip with no area. An absent clip would mean no limit, and the text
  // would be drawn outside the list. The inner clip moves along with the row, from 0 to 3.
  EXPECT_EQ(after.clip.size[0] * after.clip.size[1], 0.0f);
  EXPECT_TRUE(after.outer_clip.present());
  EXPECT_FLOAT_EQ(after.inner_clip.centre[1], 3.0f);
}

TEST(Scrolling, A257thTranslationDropsTheOldestAndAnyOtherChangeRestartsTheLog) {
  Fixture f;
  // The deltas run from 0 to 2.56 and so number the records. With room for 256, the first one goes
  // and the front is then 0.01.
  for (int i = 0; i < 257; ++i) controller_log_translation(*f.c, TranslationKey::children(1), {0, 0.01f * i});
  ASSERT_EQ(f.c->translation_log.size(), 256u);
  EXPECT_FLOAT_EQ(f.c->translation_log.front().delta[1], 0.01f);
  for (std::size_t i = 1; i < f.c->translation_log.size(); ++i) {
    EXPECT_EQ(f.c->translation_log[i].generation, f.c->translation_log[i - 1].generation + 1);
  }
  EXPECT_EQ(f.c->translation_log.back().generation, f.c->scene_generation);
  // This change moves the generation on without a record, so the chain of consecutive generations
  // breaks. Older records no longer lead up to the current scene, and the next one starts the log
  // afresh.
  controller_invalidate(*f.c, 1);
  controller_log_translation(*f.c, TranslationKey::children(1), {0, 1});
  EXPECT_EQ(f.c->translation_log.size(), 1u);
}

TEST(Scrolling, DeclinedScrollChangesNothing) {
  Fixture f;
  Probe& p = f.mount(std::nullopt, kFull);
  controller_build_scene(*f.c);
  // A marker that belongs to no widget here. It shows that a declined scroll leaves the last
  // accepted target in place.
  f.c->last_scrolled = 99;
  const auto gen = f.c->scene_generation;
  EXPECT_EQ(controller_scroll_dispatch(*f.c, p.id, 0.1f), ScrollOutcome{});
  EXPECT_EQ(f.c->last_scrolled, 99u);
  EXPECT_EQ(f.c->scene_generation, gen);
}

TEST(Scrolling, OwnShiftMovesTheKeyedLayerWithoutRedraw) {
  Fixture f;
  Probe& label = f.mount(std::nullopt, {0, 0, 1, 0.2f}, {}, [](Probe& p) {
    p.takes_scroll = true;
    // The first value names the layer to move and has to match the layer_id set in the draw
    // callback. The log key is made from the widget and that same id.
    p.own_shift_after_scroll = vantrel_widgets::OwnShift{1, 0.05f, 0.0f};
    p.draw = [](vantrel_widgets::DisplayList& l, const Rect& r) {
      vantrel_widgets::LayerPrimitive text;
      text.layer_id = 1;
      text.rect = r;
      text.clip = 1;
      vantrel_widgets::push_quad(text.list, {0, 0, 0.5f, 0.1f}, {1, 1, 1, 1});
      l.layers.push_back(std::move(text));
    };
  });
  controller_build_scene(*f.c);
  const int renders = label.renders;
  ASSERT_TRUE(controller_scroll_dispatch(*f.c, label.id, 0.05f).moved);
  ASSERT_EQ(f.c->translation_log.size(), 1u);
  EXPECT_EQ(f.c->translation_log[0].key, TranslationKey::layer(label.id, 1));
  const auto& scene = controller_build_scene(*f.c);
  EXPECT_EQ(label.renders, renders);
  // The widget draws nothing but the keyed layer, so the single batch is the one that has to carry
  // the shift.
  ASSERT_EQ(scene.batches.size(), 1u);
  EXPECT_FLOAT_EQ(scene.batches[0].key_offset[0], 0.05f);
  // The layer's clip stays where it was: the text moves inside it.
  EXPECT_FLOAT_EQ(scene.batches[0].clip.centre[0], 0.0f);
}

TEST(Scrolling, TouchCaptureTakesPanDeltasEvenOffTheWidget) {
  List t(0.1f);
  auto& c = *t.f.c;
  controller_begin_capture(c, {0, 0}, false);
  EXPECT_EQ(c.captured, t.list->id);
  // Without the capture this point would hit nothing, since the window spans -1 to 1. The captured
  // widget receives the delta instead of whatever lies under the finger.
  const ScrollOutcome out = controller_scroll_at(c, {5, 5}, 0.1f);  // far outside the window
  EXPECT_TRUE(out.moved && out.stopped);
  EXPECT_EQ(controller_scroll_at_point(c, {5, 5}, 0.1), 0x101u);
  EXPECT_FALSE(controller_release_capture(c, false));
  EXPECT_FALSE(c.captured);
}

TEST(Scrolling, TouchThatCatchesARunningFlingOnlyStopsIt) {
  List t(0.1f);
  auto& c = *t.f.c;
  // Makes the list the last one scrolled, so a touch on it while a fling runs counts as catching
  // that fling. The mark lasts for this one capture, and the release clears it.
  c.last_scrolled = t.list->id;
  controller_begin_capture(c, {0, 0}, true);
  EXPECT_TRUE(c.capture_caught_fling);
  EXPECT_TRUE(controller_pointer_release_capture(c, {0, 0}));
  EXPECT_FALSE(c.capture_caught_fling);
}

TEST(Scrolling, HidingTheDraggingTargetCancelsTheGesture) {
  Fixture f;
  Probe& list = f.mount(std::nullopt, kFull, {}, [](Probe& p) {
    p.reports_metrics = p.drag_scroll = p.takes_scroll = true;
  });
  controller_build_scene(*f.c);
  controller_pointer_down(*f.c, {0, 0}, false);
  // The press alone does not start a drag. The movement of 0.2 does, and the assert below makes
  // sure there is a running gesture to cancel.
  controller_pointer_drag(*f.c, {0, 0.2f});
  ASSERT_EQ(f.c->scroll_gesture.state, GestureState::Dragging);
  controller_set_visible(*f.c, list.id, false);
  EXPECT_EQ(f.c->scroll_gesture.state, GestureState::None);
  // The widget has to be told as well, or it would go on as if the drag were still running. The
  // whole journal is searched because other calls may follow the cancel.
  const auto calls = list.calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "gesture_cancel"), calls.end());
}

}  // namespace
}  // namespace qim::vantrel_controller
