#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_widgets/vantrelTabView/vantrel_tab_view.h"

namespace qim::vantrel_widgets::vantrel_tab_view {
namespace {

const LayoutContext kCtx{600, 400, 1};
const Rect kBox{0, 0, 2, 2};  // the whole window: the strip is 44 / 400 * 2 high
constexpr float kStripY = 1.0f - 0.11f;

float tab_x(std::size_t k, std::size_t n) { return -1.0f + 2.0f * (static_cast<float>(k) + 0.5f) / static_cast<float>(n); }

struct Fixture {
  Instant now{};
  VantrelTabView view = VantrelTabView().with_tab("A").with_tab("B").with_tab("C");
  std::vector<std::size_t> changes;
  std::vector<ChildLayout> kids;
  /// How far the clock moves on at each read, as a real one does between two reads.
  std::chrono::nanoseconds per_read{0};
  Fixture() {
    view.clock = [this] { return std::exchange(now, now + per_read); };
    view.on_change = std::make_shared<std::function<void(std::size_t)>>([this](std::size_t k) { changes.push_back(k); });
    for (WidgetId id = 1; id <= 3; ++id) {
      (*view.contents)[id - 1] = id;
      ChildLayout c;
      c.id = id;
      kids.push_back(c);
    }
  }
  std::vector<ChildPlacement> arrange() { return *view.arrange_children(kBox, kids, kCtx); }
};

TEST(TabView, IndicatorWidth) {
  const float cases[][2] = {{200, 164}, {30, 20}, {15, 13}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(tab_indicator_width(c[0]), c[1]) << c[0];
}

TEST(TabView, TapsSwitchAndSlide) {
  Fixture f;
  EXPECT_TRUE(f.view.tap(tab_x(0, 3), kStripY, kBox, kCtx));
  EXPECT_TRUE(f.changes.empty());  // already shown
  EXPECT_FALSE(f.view.tap(tab_x(1, 3), 0.0f, kBox, kCtx));  // below the strip
  f.view.tap(tab_x(2, 3), kStripY, kBox, kCtx);
  EXPECT_EQ(f.changes, std::vector<std::size_t>{2});
  EXPECT_TRUE(f.view.take_redraw_request());
  f.now += std::chrono::milliseconds(140);
  auto p = f.arrange();
  const float eased = tab_switch_eased(0.5f);
  EXPECT_NEAR(p[0].rect.x, -eased * 2.0f, 1e-5);         // outgoing slides left
  EXPECT_NEAR(p[2].rect.x, (1.0f - eased) * 2.0f, 1e-5);  // incoming from the right
  f.now += std::chrono::milliseconds(140);
  p = f.arrange();
  EXPECT_NEAR(p[2].rect.x, 0.0f, 1e-6);
  EXPECT_FALSE(f.view.animation_affects_layout());
  // Back from 2 to 0: contents slide to the right.
  f.view.tap(tab_x(0, 3), kStripY, kBox, kCtx);
  f.now += std::chrono::milliseconds(140);
  p = f.arrange();
  EXPECT_GT(p[2].rect.x, 0.0f);
  EXPECT_LT(p[0].rect.x, 0.0f);
}

TEST(TabView, DisabledTabsAreSkipped) {
  Fixture f;
  f.view.tabs[0].enabled = false;
  EXPECT_EQ(f.view.normalised(0), 1u);
  EXPECT_EQ(f.view.normalised(9), 2u);
  EXPECT_FALSE(f.view.tap(tab_x(0, 3), kStripY, kBox, kCtx));
  EXPECT_EQ(f.view.pointer_hover(tab_x(0, 3), kStripY, kBox, kCtx), CursorKind::Arrow);
  EXPECT_EQ(f.view.pointer_hover(tab_x(1, 3), kStripY, kBox, kCtx), CursorKind::Hand);
  const auto p = f.arrange();
  EXPECT_FALSE(p[0].shown);
  EXPECT_NEAR(p[1].rect.x, 0.0f, 1e-6);
  for (auto& t : f.view.tabs) t.enabled = false;
  EXPECT_EQ(f.view.normalised(2), 0u);
}

TEST(TabView, ZeroDurationSwitchesAtTheNextLayout) {
  Fixture f;
  f.view.switch_duration = std::chrono::nanoseconds(0);
  f.view.tap(tab_x(1, 3), kStripY, kBox, kCtx);
  const auto p = f.arrange();
  EXPECT_NEAR(p[1].rect.x, 0.0f, 1e-6);
  EXPECT_FALSE(f.view.next_deadline());
}

// A switch that has run its course but was not laid out again since asks for
// a frame due by a turn of the event loop that read the clock first; the
// clock's own reading, just past the turn, would never be due nor slept on,
// and the loop would spin.
TEST(TabView, AFinishedSwitchNotYetLaidOutIsDueAtItsEnd) {
  Fixture f;
  f.view.tap(tab_x(1, 3), kStripY, kBox, kCtx);
  const Instant end = f.now + f.view.switch_duration;
  f.now += std::chrono::milliseconds(400);
  f.per_read = std::chrono::microseconds(1);
  const Instant turn = f.view.clock();
  const auto due = f.view.next_deadline();
  ASSERT_TRUE(due);
  EXPECT_EQ(*due, end);
  EXPECT_LE(*due, turn);
  f.arrange();
  EXPECT_FALSE(f.view.next_deadline()) << "the switch still asks for frames once laid out";
}

// A screen reader sees the strip as a tab list: a tab per label where the
// strip draws it, the shown one selected, and a tab's action switches to it
// as a tap would.
TEST(TabView, TheStripIsATabListWhoseTabsSwitchAsATapWould) {
  Fixture f;
  EXPECT_EQ(f.view.accessible().role, AccessibleRole::PageTabList);
  EXPECT_TRUE(f.view.accessible_cells().empty()) << "no tab is placed before the first paint";
  DisplayList out;
  f.view.render(out, kBox, kCtx);
  auto tabs = f.view.accessible_cells();
  ASSERT_EQ(tabs.size(), 3u);
  for (std::size_t k = 0; k < tabs.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(tabs[k].role, AccessibleRole::PageTab);
    EXPECT_EQ(tabs[k].name, std::string(1, char('A' + k)));
    EXPECT_NEAR(tabs[k].bounds.x, tab_x(k, 3), 1e-5f);
    EXPECT_NEAR(tabs[k].bounds.y, kStripY, 1e-5f) << "the tab sits on the strip";
    EXPECT_EQ(tabs[k].selected, k == 0);
  }
  ASSERT_TRUE(f.view.activate_accessible_cell(2));
  EXPECT_EQ(f.view.selected(), 2u);
  EXPECT_EQ(f.changes, std::vector<std::size_t>{2}) << "the page hears of the switch as from a tap";
  EXPECT_EQ(f.view.accessible().selected_cell_key, 2);
  tabs = f.view.accessible_cells();
  EXPECT_TRUE(tabs[2].selected);
  EXPECT_FALSE(tabs[0].selected);
  EXPECT_FALSE(f.view.activate_accessible_cell(3));
}

// The strip is a Tab stop whose arrows choose as a tap would: Left and Right
// step over a disabled tab, Home and End go to the ends, an arrow past the end
// is left to the bar around it, and an unfocused strip takes no key.
TEST(TabView, TheFocusedStripChoosesByArrows) {
  Fixture f;
  f.view.tabs[1].enabled = false;
  EXPECT_TRUE(f.view.is_focusable());
  EXPECT_FALSE(f.view.key_action(KeyAction::Right)) << "an unfocused strip takes no key";
  EXPECT_TRUE(f.view.set_focused(true));
  EXPECT_TRUE(f.view.take_redraw_request()) << "the ring shows at once";
  struct Step { KeyAction key; bool taken; std::size_t selected; };
  const Step steps[] = {{KeyAction::Left, false, 0},  {KeyAction::Right, true, 2}, {KeyAction::Right, false, 2},
                        {KeyAction::Home, true, 0},   {KeyAction::End, true, 2},    {KeyAction::Enter, false, 2},
                        {KeyAction::Left, true, 0}};
  for (const auto& s : steps) {
    SCOPED_TRACE(static_cast<int>(s.key));
    EXPECT_EQ(f.view.key_action(s.key), s.taken);
    EXPECT_EQ(f.view.selected(), s.selected);
  }
  EXPECT_EQ(f.changes, (std::vector<std::size_t>{2, 0, 2, 0}));
  for (auto& t : f.view.tabs) t.enabled = false;
  EXPECT_FALSE(f.view.is_focusable()) << "no tab to choose, no stop";
}

// The ring is drawn only while the strip has the focus, round the selected tab.
TEST(TabView, TheFocusRingMarksTheSelectedTab) {
  Fixture f;
  f.view.set_selected(2);
  DisplayList plain, ringed;
  f.view.render(plain, kBox, kCtx);
  f.view.set_focused(true);
  f.view.render(ringed, kBox, kCtx);
  ASSERT_EQ(ringed.boxes.size(), plain.boxes.size() + 1);
  const Rect ring = ringed.boxes.back().rect;
  EXPECT_NEAR(ring.x, tab_x(2, 3), 1e-5f);
  EXPECT_NEAR(ring.y, kStripY, 1e-5f);
  f.view.set_focused(false);
  DisplayList again;
  f.view.render(again, kBox, kCtx);
  EXPECT_EQ(again.boxes.size(), plain.boxes.size());
}


// ---- in a window: what the keys reach ----

namespace vc = vantrel_controller;

// A field filling a tab's page: a Tab stop that counts the taps Enter makes.
class Field final : public VantrelWidget {
 public:
  static constexpr WidgetTypeId kTypeId = widget_type_id("tests::tab_view::Field");
  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return "tests::tab_view::Field"; }
  void render(DisplayList&, const Rect&, const LayoutContext&) override {}
  bool is_focusable() const override { return true; }
  bool tap(float, float, const Rect&, const LayoutContext&) override { return ++taps, true; }
  int taps = 0;
};

// The window's tab view over its whole height, a field on each of three
// pages, switching at once (no slide to wait for).
struct Window {
  std::unique_ptr<vc::VantrelController> c = vc::controller_new(kCtx);
  WidgetId view = 0;
  std::array<WidgetId, 3> fields{};
  Window() {
    auto tabs = std::make_unique<VantrelTabView>(VantrelTabView().with_tab("A").with_tab("B").with_tab("C"));
    tabs->switch_duration = std::chrono::nanoseconds(0);
    const auto contents = tabs->contents;
    view = vc::controller_insert_widget(*c, std::nullopt, kBox, {}, std::move(tabs));
    for (std::size_t k = 0; k < fields.size(); ++k) {
      fields[k] = vc::controller_insert_child(*c, view, {}, {}, std::make_unique<Field>());
      (*contents)[k] = fields[k];
    }
    vc::controller_ensure_layout(*c);
  }
  VantrelTabView& tabs() { return *vc::controller_widget_as<VantrelTabView>(*c, view); }
  Field& field(std::size_t k) { return *vc::controller_widget_as<Field>(*c, fields[k]); }
  /// Where each Tab from here puts the focus.
  std::vector<std::optional<WidgetId>> tab_stops(int tabs) {
    std::vector<std::optional<WidgetId>> out;
    for (int i = 0; i < tabs; ++i) {
      vc::controller_focus_next(*c, false);
      out.push_back(c->focused);
    }
    return out;
  }
  /// The layout the switch's animation step runs.
  void settle() {
    vc::controller_mark_dirty(*c, view);
    vc::controller_ensure_layout(*c);
  }
};

std::optional<WidgetId> id(WidgetId w) { return w; }

// Tab goes round the strip and the shown page's field only: the pages that
// wait beside the shown one, where the content clip hides them, are no stops.
// The strip's arrows choose another tab, whose field Tab then reaches.
TEST(TabViewInAWindow, TabReachesTheStripAndTheShownPageOnly) {
  Window w;
  EXPECT_EQ(w.tab_stops(3), (std::vector{id(w.view), id(w.fields[0]), id(w.view)}));
  ASSERT_EQ(w.c->focused, w.view);
  EXPECT_TRUE(vc::controller_key_action(*w.c, KeyAction::Right));
  EXPECT_EQ(w.tabs().selected(), 1u);
  w.settle();
  EXPECT_EQ(w.tab_stops(2), (std::vector{id(w.fields[1]), id(w.view)}));
  vc::controller_focus_next(*w.c, true);
  EXPECT_EQ(w.c->focused, w.fields[1]) << "Shift+Tab from the strip wraps to the shown page's field";
}

// A field that had the focus when another tab was chosen (by a tap on the
// strip) loses it: Enter then acts on nothing the user cannot see.
TEST(TabViewInAWindow, AFieldOfAPageLeftTakesNoKey) {
  Window w;
  vc::controller_focus_widget(*w.c, w.fields[0]);
  ASSERT_TRUE(w.tabs().tap(tab_x(2, 3), kStripY, kBox, kCtx));
  w.settle();
  EXPECT_FALSE(vc::controller_key_action(*w.c, KeyAction::Enter));
  EXPECT_EQ(w.field(0).taps, 0) << "Enter reached the field of a page not shown";
  EXPECT_NE(w.c->focused, w.fields[0]);
  EXPECT_TRUE(vc::controller_in_view(*w.c, w.fields[2]));
  EXPECT_FALSE(vc::controller_in_view(*w.c, w.fields[0]));
  EXPECT_TRUE(vc::controller_shown_chain(*w.c, w.fields[0])) << "still drawn, for the next switch to slide in";
}

// Ctrl+Tab and Ctrl+PageDown show the next tab, Ctrl+Shift+Tab and
// Ctrl+PageUp the one before, round at the ends and past a disabled tab,
// from a field of the page as from the strip; the strip then has the focus.
// With nothing focused, the window's tabs still switch.
TEST(TabViewInAWindow, CtrlTabAndCtrlPageKeysSwitchTabsFromInsideThePage) {
  Window w;
  vc::controller_focus_widget(*w.c, w.fields[0]);
  struct Step { bool back; std::size_t shown; };
  const Step steps[] = {{false, 1}, {false, 2}, {false, 0}, {true, 2}, {true, 1}};
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << (s.back ? "back to " : "on to ") << s.shown);
    EXPECT_TRUE(vc::controller_step_page(*w.c, s.back));
    EXPECT_EQ(w.tabs().selected(), s.shown);
    EXPECT_EQ(w.c->focused, w.view) << "the strip says which tab is shown";
    w.settle();
    vc::controller_focus_next(*w.c, false);
    EXPECT_EQ(w.c->focused, w.fields[s.shown]) << "Tab goes on into the page shown";
  }
  w.tabs().tabs[2].enabled = false;
  EXPECT_TRUE(vc::controller_step_page(*w.c, false));
  EXPECT_EQ(w.tabs().selected(), 0u) << "past the disabled tab, round to the first";
  vc::controller_set_focused(*w.c, w.view, false);
  ASSERT_FALSE(w.c->focused);
  EXPECT_TRUE(vc::controller_step_page(*w.c, true));
  EXPECT_EQ(w.tabs().selected(), 1u);
  for (auto& t : w.tabs().tabs) t.enabled = false;
  EXPECT_FALSE(vc::controller_step_page(*w.c, false)) << "no tab to choose";
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_tab_view
