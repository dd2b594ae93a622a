/*
 * Checks the table of mounted widgets and the marks that changes leave on it. Each controller test
 * mounts widgets through a Fixture, changes the tree or its marks, and reads back ids, order,
 * focus or dirty flags. Ids run from one in a new fixture, which is why literal numbers can be
 * compared, and numbers such as 77, 99 or 999 stand for widgets that were never mounted. Tests
 * about marks first lower those left by mounting.
 */
#include "vantrel_controller/controller_table.h"

#include <gtest/gtest.h>

#include "probe_widget.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"

namespace qim::vantrel_controller {
namespace {

using testing::Fixture;
using testing::Probe;

const Rect kFull{0, 0, 2, 2};

TEST(ControllerTable, IdsStartAtOneAndAreNeverReused) {
  Fixture f;
  const WidgetId a = f.mount(std::nullopt, kFull).id;
  const WidgetId b = f.mount(a, {0, 0, 1, 1}).id;
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 2u);
  controller_remove_subtree(*f.c, a);
  EXPECT_EQ(controller_entry(*f.c, a), nullptr);
  EXPECT_EQ(controller_entry(*f.c, b), nullptr);
  // Removing `a` took `b` with it and left the table empty, yet the count goes on from the last id
  // handed out.
  EXPECT_EQ(f.mount(std::nullopt, kFull).id, 3u);
  // Replacing keeps the id.
  controller_replace_widget(*f.c, 3, std::make_unique<Probe>(f.journal));
  EXPECT_EQ(f.probe(3).id, 3u);
  EXPECT_EQ(f.mount(std::nullopt, kFull).id, 4u);
}

TEST(ControllerTable, InsertUnderMissingParentIsRefused) {
  Fixture f;
  const WidgetId root = f.mount(std::nullopt, kFull).id;
  const std::uint64_t next = f.c->next_id;
  // Zero is the answer for a refused insert, so it cannot be a real id; the refusal must not use
  // up the next id either.
  EXPECT_EQ(controller_insert_widget(*f.c, 99, kFull, {}, std::make_unique<Probe>()), 0u);
  EXPECT_EQ(f.c->next_id, next);
  EXPECT_EQ(f.c->entries.size(), 1u);
  EXPECT_EQ(controller_children_of(*f.c, root).size(), 0u);
}

TEST(ControllerTable, RootsAndChildrenSortByZThenId) {
  Fixture f;
  LayoutProps high;
  high.z = 5;
  const WidgetId a = f.mount(std::nullopt, kFull, high).id;
  const WidgetId b = f.mount(std::nullopt, kFull).id;
  const WidgetId c = f.mount(std::nullopt, kFull).id;
  // `a` was mounted first but has z 5, so it goes behind the two with z 0, which stay in id order.
  EXPECT_EQ(f.c->roots, (std::vector<WidgetId>{b, c, a}));

  const WidgetId x = f.mount(b, kFull, high).id;
  const WidgetId y = f.mount(b, kFull).id;
  EXPECT_EQ(controller_children_of(*f.c, b), (std::vector<WidgetId>{y, x}));
  LayoutProps low;
  low.z = -1;
  // The drop from 5 to -1 moves `x` ahead of `y` at once. Setting the same props again returns
  // false.
  EXPECT_TRUE(controller_set_layout_props(*f.c, x, low));
  EXPECT_EQ(controller_children_of(*f.c, b), (std::vector<WidgetId>{x, y}));
  EXPECT_FALSE(controller_set_layout_props(*f.c, x, low));
}

TEST(ControllerTable, RemovingARootMarksEveryoneRemovingAChildOnlyItsParent) {
  Fixture f;
  const WidgetId a = f.mount(std::nullopt, kFull).id;
  const WidgetId a1 = f.mount(a, kFull).id;
  const WidgetId a2 = f.mount(a, kFull).id;
  const WidgetId b = f.mount(std::nullopt, kFull).id;
  controller_ensure_layout(*f.c);
  // Scene marks are lowered by hand, so one found raised later comes from the removal.
  for (auto& e : f.c->entries) e.widget_scene_dirty = e.subtree_scene_dirty = false;

  controller_remove_subtree(*f.c, a2);
  EXPECT_TRUE(f.entry(a).needs_layout);
  EXPECT_FALSE(f.entry(a1).needs_layout);
  EXPECT_FALSE(f.entry(b).needs_layout);

  controller_remove_subtree(*f.c, a);
  EXPECT_TRUE(f.entry(b).needs_layout);
  EXPECT_TRUE(f.entry(b).widget_scene_dirty);
  EXPECT_EQ(f.c->roots, (std::vector<WidgetId>{b}));
}

TEST(ControllerTable, RemovingAnAncestorClearsFocusPressAndHoverSilently) {
  Fixture f;
  const WidgetId a = f.mount(std::nullopt, kFull).id;
  Probe& leaf = f.mount(a, kFull, {}, [](Probe& p) { p.focusable = true; });
  // All three point at the leaf while its ancestor is removed, so the removal has to look at the
  // entire subtree.
  f.c->focused = f.c->pressed = f.c->hovered = leaf.id;
  f.c->press_button = PointerButton::Primary;
  auto journal = f.journal;
  const auto before = journal->size();
  controller_remove_subtree(*f.c, a);
  EXPECT_FALSE(f.c->focused);
  EXPECT_FALSE(f.c->pressed);
  EXPECT_FALSE(f.c->hovered);
  EXPECT_FALSE(f.c->press_button.has_value());
  EXPECT_EQ(journal->size(), before);  // nobody was told
}

TEST(ControllerTable, ReplacingTheFocusedWidgetRefocusesOnlyWithWindowFocus) {
  for (bool window : {true, false}) {
    SCOPED_TRACE(window);
    Fixture f;
    const WidgetId id = f.mount(std::nullopt, kFull, {}, [](Probe& p) { p.focusable = true; }).id;
    f.c->focused = id;
    f.c->window_focused = window;
    auto next = std::make_unique<Probe>(f.journal);
    Probe& fresh = *next;
    // `fresh` stays valid after the move, because only ownership passes to the controller. The new
    // widget is told of focus only while the window has it; layout is needed in both cases.
    controller_replace_widget(*f.c, id, std::move(next));
    EXPECT_EQ(fresh.focused, window);
    EXPECT_TRUE(f.entry(id).needs_layout);
  }
}

TEST(ControllerTable, ReorderTakesGivenChildrenFirstAndIgnoresStrangers) {
  Fixture f;
  const WidgetId p = f.mount(std::nullopt, kFull).id;
  const WidgetId a = f.mount(p, kFull).id, b = f.mount(p, kFull).id, c = f.mount(p, kFull).id;
  const auto gen = f.c->scene_generation;
  controller_reorder_children(*f.c, p, {});
  // Neither call changes the order: an empty list names nobody, and with 99 ignored `a` is already
  // first. An unchanged order must not raise the generation.
  controller_reorder_children(*f.c, p, {99, a});
  EXPECT_EQ(f.c->scene_generation, gen);
  // 42 is no child and the second `c` is a repeat, so both are skipped; `b` is not named and
  // follows at the end.
  controller_reorder_children(*f.c, p, {c, 42, a, c});
  EXPECT_EQ(controller_children_of(*f.c, p), (std::vector<WidgetId>{c, a, b}));
  EXPECT_GT(f.c->scene_generation, gen);
}

TEST(ControllerTable, FocusableFlagFollowsTheSubtree) {
  Fixture f;
  const WidgetId r = f.mount(std::nullopt, kFull).id;
  const WidgetId mid = f.mount(r, kFull).id;
  const WidgetId other = f.mount(r, kFull).id;
  const WidgetId leaf = f.mount(mid, kFull, {}, [](Probe& p) { p.focusable = true; }).id;
  EXPECT_TRUE(f.entry(r).focusable_in_subtree);
  EXPECT_TRUE(f.entry(mid).focusable_in_subtree);
  EXPECT_FALSE(f.entry(other).focusable_in_subtree);
  // The flag must be worked out anew up the whole path: `mid` and `r` lose it because no focusable
  // widget is left below them.
  controller_remove_subtree(*f.c, leaf);
  EXPECT_FALSE(f.entry(r).focusable_in_subtree);
  EXPECT_FALSE(f.entry(mid).focusable_in_subtree);
}

TEST(Invalidation, MarksFollowThePathToTheRoot) {
  Fixture f;
  const WidgetId r = f.mount(std::nullopt, kFull).id;
  const WidgetId mid = f.mount(r, kFull).id;
  const WidgetId leaf = f.mount(mid, kFull).id;
  const WidgetId sibling = f.mount(r, kFull).id;
  // Lowers the marks of all four widgets and of the controller, so each block below sees just the
  // marks of its own call.
  auto clear = [&] {
    for (auto& e : f.c->entries) {
      e.needs_layout = e.subtree_needs_layout = e.widget_scene_dirty = e.subtree_scene_dirty = false;
    }
    f.c->layout_dirty = f.c->scene_dirty = false;
  };
  struct Flags {
    bool needs_layout, subtree_layout, widget_scene, subtree_scene;
  };
  auto flags = [&](WidgetId id) {
    const auto& e = f.entry(id);
    return Flags{e.needs_layout, e.subtree_needs_layout, e.widget_scene_dirty, e.subtree_scene_dirty};
  };

  clear();
  // Invalidating dirties the leaf's own scene, but for its ancestors only the composed subtree
  // scene, and asks for no layout.
  controller_invalidate(*f.c, leaf);
  EXPECT_TRUE(flags(leaf).widget_scene && flags(leaf).subtree_scene);
  EXPECT_FALSE(flags(mid).widget_scene);
  EXPECT_TRUE(flags(mid).subtree_scene && flags(r).subtree_scene);
  EXPECT_FALSE(flags(leaf).needs_layout || flags(r).subtree_layout || f.c->layout_dirty);
  EXPECT_FALSE(flags(sibling).subtree_scene);

  clear();
  // mark_dirty asks for layout of the leaf itself, while the path to the root learns that
  // something below needs it and has its scenes dirtied too.
  controller_mark_dirty(*f.c, leaf);
  EXPECT_TRUE(flags(leaf).needs_layout);
  EXPECT_FALSE(flags(mid).needs_layout);
  for (WidgetId id : {leaf, mid, r}) {
    EXPECT_TRUE(flags(id).subtree_layout && flags(id).widget_scene && flags(id).subtree_scene) << id;
  }
  EXPECT_TRUE(f.c->layout_dirty);

  clear();
  // This raises the controller's flag and leaves the subtree mark down, even though a root is
  // named.
  controller_mark_scene_dirty(*f.c, r);
  EXPECT_FALSE(flags(r).subtree_scene);
  EXPECT_TRUE(f.c->scene_dirty);
}

TEST(Invalidation, UnknownIdsStillRaiseTheGenerationExceptRepaint) {
  Fixture f;
  f.mount(std::nullopt, kFull);
  auto gen = f.c->scene_generation;
  // An unknown id raises the generation by one through invalidate and leaves it alone through
  // repaint.
  controller_invalidate(*f.c, 77);
  EXPECT_EQ(f.c->scene_generation, gen + 1);
  controller_repaint(*f.c, 77);
  EXPECT_EQ(f.c->scene_generation, gen + 1);
}

TEST(Invalidation, TypeNamesAreAskedOnlyWithMetrics) {
  // Counts how often its name is asked for; the counter is mutable because type_name is const.
  class Counting : public Probe {
   public:
    using Probe::Probe;
    mutable int names = 0;
    std::string_view type_name() const override {
      ++names;
      return "tests::Counting";
    }
  };
  Fixture f;
  auto w = std::make_unique<Counting>();
  Counting& ref = *w;
  const WidgetId id = controller_insert_widget(*f.c, std::nullopt, kFull, {}, std::move(w));
  f.c->metrics = false;
  controller_invalidate(*f.c, id);
  controller_mark_dirty(*f.c, id);
  EXPECT_EQ(ref.names, 0);
  f.c->metrics = true;
  controller_invalidate(*f.c, id);
  EXPECT_EQ(ref.names, 1);
  EXPECT_EQ(f.c->activity.dirty_widgets["tests::Counting"], 1u);
}

// A widget made of parts (a field and its reveal toggle): the parts are
// mounted beneath it as it is mounted, and a widget that takes over its
// entry brings its own in their place, keeping the children its page gave it.
class MadeOfParts final : public Probe {
 public:
  explicit MadeOfParts(int parts) : m_parts(parts) {}
  std::vector<std::unique_ptr<VantrelWidget>> own_parts() override {
    std::vector<std::unique_ptr<VantrelWidget>> out;
    for (int i = 0; i < m_parts; ++i) out.push_back(std::make_unique<Probe>());
    return out;
  }

 private:
  int m_parts;
};

TEST(ControllerTable, AWidgetsOwnPartsAreMountedWithItAndReplacedWithIt) {
  Fixture f;
  const WidgetId whole = controller_insert_widget(*f.c, std::nullopt, kFull, {}, std::make_unique<MadeOfParts>(2));
  const std::vector<WidgetId> parts = controller_children_of(*f.c, whole);
  ASSERT_EQ(parts.size(), 2u);
  for (WidgetId part : parts) EXPECT_TRUE(f.entry(part).own_part);
  const WidgetId given = f.mount(whole, kFull).id;
  EXPECT_FALSE(f.entry(given).own_part);

  controller_replace_widget(*f.c, whole, std::make_unique<MadeOfParts>(1));
  const std::vector<WidgetId> now = controller_children_of(*f.c, whole);
  // One kept child plus one new part. The new part gets a later id than `given`, so at equal z it
  // sorts behind it.
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[0], given) << "the page's child went with the replaced parts";
  EXPECT_TRUE(f.entry(now[1]).own_part);
  for (WidgetId part : parts) EXPECT_EQ(controller_entry(*f.c, part), nullptr) << "a replaced part stayed mounted";

  // A plain probe brings no parts, so the last old part goes and just the given child stays.
  controller_replace_widget(*f.c, whole, std::make_unique<Probe>());
  EXPECT_EQ(controller_children_of(*f.c, whole), std::vector<WidgetId>{given});
}

}  // namespace
}  // namespace qim::vantrel_controller

namespace qim::vantrel_controller {
namespace {

using testing::Fixture;
using testing::Probe;

TEST(ControllerTable, SetChildrenReordersAdoptsAndNeverOrphans) {
  Fixture f;
  const Rect r{0, 0, 1, 1};
  const WidgetId p = f.mount(std::nullopt, r).id;
  const WidgetId a = f.mount(p, r).id, b = f.mount(p, r).id, c = f.mount(p, r).id;
  const WidgetId other = f.mount(std::nullopt, r).id;
  const WidgetId stranger = f.mount(other, r, {}, [](Probe& w) { w.focusable = true; }).id;
  // The second `c`, the unknown 999 and `p` itself are skipped, `stranger` is taken from `other`,
  // and `b`, though not named, is kept at the end.
  controller_set_children(*f.c, p, {c, stranger, c, 999, p, a});
  EXPECT_EQ(controller_children_of(*f.c, p), (std::vector<WidgetId>{c, stranger, a, b}));
  EXPECT_EQ(f.entry(stranger).parent, p);
  EXPECT_TRUE(controller_children_of(*f.c, other).empty());
  EXPECT_TRUE(f.entry(p).focusable_in_subtree);
  EXPECT_FALSE(f.entry(other).focusable_in_subtree);
  // A widget cannot become a child of its own descendant.
  controller_set_children(*f.c, a, {p});
  EXPECT_TRUE(controller_children_of(*f.c, a).empty());
}

// Reports its own type id, so a request for it by type succeeds.
struct Other : Probe {
  static constexpr vantrel_widgets::WidgetTypeId kTypeId = vantrel_widgets::widget_type_id("tests::Other");
  vantrel_widgets::WidgetTypeId type_id() const override { return kTypeId; }
};
// Never mounted; it only serves as a type to ask for whose id differs from that of Other.
struct Plain : Probe {
  static constexpr vantrel_widgets::WidgetTypeId kTypeId = vantrel_widgets::widget_type_id("tests::probe::Probe");
};

TEST(ControllerTable, BorrowingChecksTheTypeIdentity) {
  Fixture f;
  const WidgetId id = controller_insert_widget(*f.c, std::nullopt, {0, 0, 1, 1}, {}, std::make_unique<Other>());
  EXPECT_NE(controller_widget_as<Other>(*f.c, id), nullptr);
  EXPECT_EQ(controller_widget_as<Plain>(*f.c, id), nullptr);
  EXPECT_EQ(controller_widget_as<Other>(*f.c, 77), nullptr);
}

}  // namespace
}  // namespace qim::vantrel_controller
