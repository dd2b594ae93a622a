#include "vantrel_controller/focus.h"

#include <gtest/gtest.h>

#include "probe_widget.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/scene_build.h"

namespace qim::vantrel_controller {
namespace {

using testing::Fixture;
using testing::Probe;
using vantrel_widgets::KeyAction;

const Rect kFull{0, 0, 2, 2};

void focusable(Probe& p) { p.focusable = true; }

struct Form {
  Fixture f;
  WidgetId root, a, group, b, c;
  Form() {
    root = f.mount(std::nullopt, kFull).id;
    a = f.mount(root, {0, 0.5f, 1, 0.2f}, {}, focusable).id;
    group = f.mount(root, {0, 0, 1, 0.5f}).id;
    b = f.mount(group, {0, 0, 1, 0.2f}, {}, focusable).id;
    c = f.mount(root, {0, -0.5f, 1, 0.2f}, {}, focusable).id;
  }
};

TEST(Focus, TabWrapsBothWaysAndSkipsHiddenSubtrees) {
  Form t;
  auto& c = *t.f.c;
  struct Step {
    bool reverse;
    WidgetId want;
  };
  const Step forward[] = {{false, t.a}, {false, t.b}, {false, t.c}, {false, t.a}, {true, t.c}, {true, t.b}};
  for (const auto& s : forward) {
    controller_focus_next(c, s.reverse);
    EXPECT_EQ(c.focused, s.want);
  }
  controller_set_visible(c, t.group, false);  // takes the focus from b with it
  for (WidgetId want : {t.a, t.c, t.a}) {
    controller_focus_next(c, false);
    EXPECT_EQ(c.focused, want);  // b is inside the hidden group
  }
}

// A widget with stops of its own (a month's event chips) keeps Tab while
// one is left that way; then the focus goes on, both ways.
TEST(Focus, TabGoesAlongAWidgetsOwnStopsBeforeLeavingIt) {
  Form t;
  auto& c = *t.f.c;
  auto& b = static_cast<Probe&>(*controller_widget(c, t.b));
  b.own_stops = 2;
  struct Step {
    bool reverse;
    WidgetId focused;
    int own_stop;
  };
  const Step steps[] = {{false, t.a, -1}, {false, t.b, -1}, {false, t.b, 0}, {false, t.b, 1}, {false, t.c, -1},
                        {true, t.b, -1},  {true, t.a, -1},  {false, t.b, -1}, {false, t.b, 0}, {true, t.b, -1},
                        {true, t.a, -1}};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(controller_focus_next(c, steps[i].reverse));
    EXPECT_EQ(c.focused, steps[i].focused);
    EXPECT_EQ(b.own_stop, steps[i].own_stop);
  }
}

// Tab follows the window's reading order, line by line from the top and
// each line from the left, whatever order the widgets were mounted in: a
// bottom bar mounted before the top bar is still reached last.
TEST(Focus, TabFollowsReadingOrderNotMountOrder) {
  Fixture f;
  const WidgetId root = f.mount(std::nullopt, kFull).id;
  const WidgetId bottom_bar = f.mount(root, {-0.5f, -0.9f, 0.2f, 0.1f}, {}, focusable).id;
  const WidgetId top_right = f.mount(root, {0.5f, 0.9f, 0.2f, 0.1f}, {}, focusable).id;
  // Taller than its neighbour and a little lower: still the same line.
  const WidgetId top_left = f.mount(root, {-0.5f, 0.88f, 0.2f, 0.14f}, {}, focusable).id;
  const WidgetId middle = f.mount(root, {0, 0, 1, 0.2f}, {}, focusable).id;
  for (WidgetId want : {top_left, top_right, middle, bottom_bar, top_left}) {
    controller_focus_next(*f.c, false);
    EXPECT_EQ(f.c->focused, want);
  }
  for (WidgetId want : {bottom_bar, middle}) {
    controller_focus_next(*f.c, true);
    EXPECT_EQ(f.c->focused, want);
  }
}

// The window's own frame comes after the page although it stands above it,
// so Tab from nothing starts on the page's first control; a widget that is
// never a pointer target (an icon drawn as a button) is no stop at all.
TEST(Focus, TheWindowFrameComesAfterThePageAndNonTargetsAreSkipped) {
  Fixture f;
  const WidgetId frame = f.mount(std::nullopt, {0, 0.95f, 2, 0.1f}).id;
  const WidgetId close = f.mount(frame, {0.9f, 0.95f, 0.1f, 0.1f}, {}, focusable).id;
  LayoutProps shown_only;
  shown_only.hit_mode = 0;
  f.mount(frame, {-0.9f, 0.95f, 0.1f, 0.1f}, shown_only, focusable);
  f.c->frame_roots = {frame};
  const WidgetId page = f.mount(std::nullopt, {0, 0, 2, 1.8f}).id;
  const WidgetId field = f.mount(page, {0, 0.5f, 1, 0.2f}, {}, focusable).id;
  const WidgetId button = f.mount(page, {0, -0.5f, 1, 0.2f}, {}, focusable).id;
  for (WidgetId want : {field, button, close, field}) {
    controller_focus_next(*f.c, false);
    EXPECT_EQ(f.c->focused, want);
  }
}

// An arrow nobody took moves the focus along the bar or drawer it is in,
// without leaving it or wrapping.
TEST(Focus, ArrowsStepWithinTheFocusedRoot) {
  Fixture f;
  const WidgetId bar = f.mount(std::nullopt, {0, 0.9f, 2, 0.2f}).id;
  const WidgetId opener = f.mount(bar, {-0.8f, 0.9f, 0.2f, 0.2f}, {}, focusable).id;
  const WidgetId search = f.mount(bar, {-0.5f, 0.9f, 0.2f, 0.2f}, {}, focusable).id;
  const WidgetId drawer = f.mount(std::nullopt, {-0.5f, 0, 1, 2}).id;
  const WidgetId first = f.mount(drawer, {-0.5f, 0.5f, 1, 0.2f}, {}, focusable).id;
  const WidgetId second = f.mount(drawer, {-0.5f, 0.2f, 1, 0.2f}, {}, focusable).id;
  controller_focus_widget(*f.c, opener);
  EXPECT_TRUE(controller_focus_step(*f.c, false));
  EXPECT_EQ(f.c->focused, search);
  EXPECT_FALSE(controller_focus_step(*f.c, false)) << "the arrow left its bar";
  EXPECT_EQ(f.c->focused, search);
  controller_focus_widget(*f.c, first);
  EXPECT_TRUE(controller_focus_step(*f.c, false));
  EXPECT_EQ(f.c->focused, second);
  EXPECT_TRUE(controller_focus_step(*f.c, true));
  EXPECT_EQ(f.c->focused, first);
  EXPECT_FALSE(controller_focus_step(*f.c, true));
}

// A drawer slid over the button that opened it takes the arrows from that
// button, Down to its first entry and Up to its last, and gives the focus
// back to the button once it closes; a drawer beside the bar, or under it,
// leaves the arrows to the bar.
TEST(Focus, ArrowsGoIntoADrawerSlidOverTheFocusedButton) {
  struct Case {
    const char* name;
    Rect drawer;
    std::int32_t z;
    bool reverse;
    int want;  // 0 the drawer's first entry, 1 its last, 2 the bar's next button
  } cases[] = {
      {"over the button, Down", {-0.5f, 0, 1, 2}, 40, false, 0},
      {"over the button, Up", {-0.5f, 0, 1, 2}, 40, true, 1},
      {"beside the button", {0.5f, 0, 1, 2}, 40, false, 2},
      {"beneath the bar", {-0.5f, 0, 1, 2}, 10, false, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Fixture f;
    LayoutProps bar_props;
    bar_props.z = 20;
    const WidgetId bar = f.mount(std::nullopt, {0, 0.9f, 2, 0.2f}, bar_props).id;
    // Children are placed from their parent's centre.
    const WidgetId opener = f.mount(bar, {-0.8f, 0, 0.2f, 0.2f}, {}, focusable).id;
    const WidgetId next = f.mount(bar, {0.8f, 0, 0.2f, 0.2f}, {}, focusable).id;
    LayoutProps drawer_props;
    drawer_props.z = k.z;
    const WidgetId drawer = f.mount(std::nullopt, k.drawer, drawer_props).id;
    const WidgetId first = f.mount(drawer, {0, 0.5f, 0.8f, 0.2f}, {}, focusable).id;
    const WidgetId last = f.mount(drawer, {0, -0.5f, 0.8f, 0.2f}, {}, focusable).id;
    controller_focus_widget(*f.c, opener);
    controller_focus_step(*f.c, k.reverse);
    const WidgetId want = k.want == 0 ? first : k.want == 1 ? last : next;
    EXPECT_EQ(f.c->focused, want);
    if (k.want == 2) continue;
    controller_set_visible(*f.c, drawer, false);  // Escape slid it away
    controller_key_action(*f.c, KeyAction::Enter);
    EXPECT_EQ(f.c->focused, opener) << "the focus did not come back to the button";
  }
}

// Up and Down in a list go from row to row, each to the row's first stop,
// past a row's own buttons (a contact's menu button beside its name); at
// the list's ends, and in a panel that does not scroll, they are left to
// the step along the page.
TEST(Focus, UpAndDownInAListGoFromRowToRow) {
  for (const bool scrolls : {true, false}) {
    SCOPED_TRACE(scrolls ? "a list" : "a panel that does not scroll");
    Fixture f;
    const WidgetId page = f.mount(std::nullopt, kFull).id;
    const WidgetId list = f.mount(page, {0, 0, 2, 1.6f}, {}, [&](Probe& p) { p.reports_metrics = scrolls; }).id;
    std::vector<std::pair<WidgetId, WidgetId>> rows;  // each row's name and menu button
    for (int i = 0; i < 3; ++i) {
      const WidgetId row = f.mount(list, {0, 0.5f - 0.5f * i, 2, 0.4f}).id;
      rows.emplace_back(f.mount(row, {-0.2f, 0, 1.4f, 0.3f}, {}, focusable).id,
                        f.mount(row, {0.9f, 0, 0.1f, 0.1f}, {}, focusable).id);
    }
    struct Step {
      WidgetId from;
      bool reverse;
      std::optional<WidgetId> want;  // none: left to the page
    } steps[] = {
        {rows[0].first, false, rows[1].first}, {rows[0].second, false, rows[1].first},
        {rows[2].first, true, rows[1].first},  {rows[2].second, true, rows[1].first},
        {rows[2].first, false, std::nullopt},  {rows[0].first, true, std::nullopt},
    };
    for (const Step& s : steps) {
      controller_focus_widget(*f.c, s.from);
      const bool moved = controller_focus_row_step(*f.c, s.reverse);
      if (scrolls && s.want) {
        EXPECT_TRUE(moved);
        EXPECT_EQ(f.c->focused, *s.want);
      } else {
        EXPECT_FALSE(moved);
        EXPECT_EQ(f.c->focused, s.from);
      }
    }
  }
}

// The focus a dialog or drawer took returns, when it closes, to the control
// that opened it, so the next key acts there.
TEST(Focus, AClosedDialogsFocusReturnsToItsOpener) {
  Fixture f;
  const WidgetId page = f.mount(std::nullopt, kFull).id;
  Probe& opener = f.mount(page, {0, 0.5f, 0.5f, 0.2f}, {}, [](Probe& w) {
    w.focusable = true;
    w.handles_tap = true;
  });
  const WidgetId dialog = f.mount(std::nullopt, {0, 0, 1, 1}).id;
  const WidgetId field = f.mount(dialog, {0, 0, 0.5f, 0.2f}, {}, focusable).id;
  controller_focus_widget(*f.c, opener.id);
  controller_focus_widget(*f.c, field);
  controller_set_visible(*f.c, dialog, false);  // the dialog closes
  f.journal->clear();
  EXPECT_TRUE(controller_key_action(*f.c, KeyAction::Enter));
  EXPECT_EQ(f.c->focused, opener.id);
  EXPECT_EQ(opener.calls(), (std::vector<std::string>{"focus", "key2", "tap"}));
}

// A drawer over the page holds the focus while open: the button that opened
// it hands the focus to the drawer's first stop, Tab cycles among the
// drawer's stops (and the window's frame above it) and never visits what it
// covers, and the focus comes back to the button once the drawer closes.
TEST(Focus, AnOpenDrawerHoldsTheFocusAndHandsItBack) {
  Fixture f;
  LayoutProps bar_props;
  bar_props.z = 20;
  const WidgetId bar = f.mount(std::nullopt, {0, 0.9f, 2, 0.2f}, bar_props).id;
  const WidgetId opener = f.mount(bar, {-0.8f, 0, 0.2f, 0.2f}, {}, focusable).id;
  const WidgetId covered = f.mount(bar, {0.8f, 0, 0.2f, 0.2f}, {}, focusable).id;
  LayoutProps scrim_props;
  scrim_props.z = 39;
  scrim_props.hit_mode = 2;
  const WidgetId scrim = f.mount(std::nullopt, kFull, scrim_props, [](Probe& p) { p.keeps_keys = true; }).id;
  LayoutProps drawer_props;
  drawer_props.z = 40;
  const WidgetId drawer = f.mount(std::nullopt, {-0.5f, 0, 1, 2}, drawer_props).id;
  const WidgetId first = f.mount(drawer, {0, 0.5f, 0.8f, 0.2f}, {}, focusable).id;
  const WidgetId second = f.mount(drawer, {0, -0.5f, 0.8f, 0.2f}, {}, focusable).id;
  for (WidgetId hidden : {scrim, drawer}) controller_set_visible(*f.c, hidden, false);
  controller_focus_widget(*f.c, opener);
  controller_settle_focus(*f.c);
  EXPECT_EQ(f.c->focused, opener) << "a closed drawer took the focus";

  for (WidgetId shown : {scrim, drawer}) controller_set_visible(*f.c, shown, true);  // Enter opened it
  controller_settle_focus(*f.c);
  EXPECT_EQ(f.c->focused, first) << "the drawer did not take the focus as it opened";
  for (WidgetId want : {second, first, second}) {
    controller_focus_next(*f.c, false);
    EXPECT_EQ(f.c->focused, want) << "Tab left the open drawer";
  }

  for (WidgetId hidden : {scrim, drawer}) controller_set_visible(*f.c, hidden, false);  // Escape closed it
  controller_settle_focus(*f.c);
  EXPECT_EQ(f.c->focused, opener) << "the focus did not come back to the button";
  controller_focus_next(*f.c, false);
  EXPECT_EQ(f.c->focused, covered);
}

// A focus gone with its page, with no control to return to, goes to the new
// page's first text field (a form that opened with Enter on the last one's
// button), so what is typed next is not lost; a page without a field leaves
// the focus unset, and a focus taken away on purpose stays away.
TEST(Focus, AFocusGoneWithItsPageGoesToTheNextPagesFirstField) {
  for (const bool with_field : {true, false}) {
    SCOPED_TRACE(with_field ? "a page with a field" : "a page of buttons");
    Fixture f;
    // The bar above the pages, which Tab passed on the way into the form.
    LayoutProps bar_props;
    bar_props.z = 20;
    const WidgetId bar = f.mount(std::nullopt, {0, 0.95f, 2, 0.1f}, bar_props).id;
    const WidgetId bar_button = f.mount(bar, {-0.9f, 0, 0.1f, 0.1f}, {}, focusable).id;
    const WidgetId old_page = f.mount(std::nullopt, {0, -0.1f, 2, 1.8f}).id;
    const WidgetId button = f.mount(old_page, {0, -0.5f, 0.5f, 0.2f}, {}, focusable).id;
    controller_focus_widget(*f.c, bar_button);
    controller_focus_widget(*f.c, button);
    controller_settle_focus(*f.c);
    controller_remove_subtree(*f.c, old_page);
    const WidgetId page = f.mount(std::nullopt, {0, -0.1f, 2, 1.8f}).id;
    const WidgetId top = f.mount(page, {0, 0.6f, 0.5f, 0.2f}, {}, focusable).id;
    const WidgetId field = f.mount(page, {0, 0.2f, 0.5f, 0.2f}, {}, [&](Probe& p) {
      p.focusable = true;
      p.edits_text = with_field;
    }).id;
    controller_settle_focus(*f.c);
    EXPECT_EQ(f.c->focused, with_field ? std::optional<WidgetId>(field) : std::nullopt);
    controller_focus_widget(*f.c, top);
    controller_settle_focus(*f.c);
    controller_set_focused(*f.c, top, false);
    controller_settle_focus(*f.c);
    EXPECT_FALSE(f.c->focused) << "a focus taken away on purpose came back";
  }
}

// The window's views rebuilt anew (a theme chosen from the menu): the focus
// comes back to the control of the same kind and name in the new views, the
// one it was on or else the one it came from, once that is built.
TEST(Focus, ARebuildOfTheViewsKeepsTheFocusOnTheSameControl) {
  struct Case {
    const char* name;
    bool focus_in_gone_menu;  // the focus was in a menu the rebuild dropped
  } cases[] = {{"the focused control", false}, {"the control the focus came from", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const auto build = [](Fixture& f, bool with_menu) {
      LayoutProps bar_props;
      bar_props.z = 20;
      const WidgetId bar = f.mount(std::nullopt, {0, 0.9f, 2, 0.2f}, bar_props).id;
      f.mount(bar, {-0.8f, 0, 0.2f, 0.2f}, {}, [](Probe& p) {
        p.focusable = true;
        p.accessible_name = "Search";
      });
      const WidgetId menu_button = f.mount(bar, {0.8f, 0, 0.2f, 0.2f}, {}, [](Probe& p) {
        p.focusable = true;
        p.accessible_name = "App Menu";
      }).id;
      std::optional<WidgetId> entry;
      if (with_menu) {
        LayoutProps menu_props;
        menu_props.z = 40;
        const WidgetId menu = f.mount(std::nullopt, {0, 0, 1, 1}, menu_props).id;
        entry = f.mount(menu, {0, 0, 0.8f, 0.2f}, {}, [](Probe& p) {
          p.focusable = true;
          p.accessible_name = "Classic Dark";
        }).id;
      }
      return std::pair{menu_button, entry};
    };
    Fixture old_views;
    const auto [old_button, entry] = build(old_views, k.focus_in_gone_menu);
    controller_focus_widget(*old_views.c, old_button);
    if (entry) controller_focus_widget(*old_views.c, *entry);
    std::vector<FocusMark> marks = controller_focus_marks(*old_views.c);

    Fixture new_views;
    controller_restore_focus_marks(*new_views.c, std::move(marks));
    controller_settle_focus(*new_views.c);  // nothing built yet
    EXPECT_FALSE(new_views.c->focused);
    const WidgetId new_button = build(new_views, false).first;
    controller_settle_focus(*new_views.c);
    EXPECT_EQ(new_views.c->focused, new_button);
  }
}

// A focused control that the layout stopped showing (its page left for
// another, a drawer slid away) takes no key: Enter must not press what the
// user cannot see, and the focus goes with it.
TEST(Focus, AControlNoLongerShownTakesNoKey) {
  Fixture f;
  const WidgetId root = f.mount(std::nullopt, kFull).id;
  const WidgetId panel = f.mount(root, {0, 0, 1, 1}).id;
  Probe& button = f.mount(panel, {0, 0, 0.5f, 0.2f}, {}, [](Probe& w) {
    w.focusable = true;
    w.handles_tap = true;
  });
  controller_focus_widget(*f.c, button.id);
  controller_entry(*f.c, panel)->layout_visible = false;  // as a layout that hides it leaves it
  f.journal->clear();
  for (KeyAction key : {KeyAction::Enter, KeyAction::Space, KeyAction::Down}) {
    EXPECT_FALSE(controller_key_action(*f.c, key));
    EXPECT_FALSE(controller_key_event(*f.c, key, true, false));
  }
  EXPECT_FALSE(controller_text_commit(*f.c, "n"));
  EXPECT_EQ(button.calls(), std::vector<std::string>{"blur"}) << "a hidden control heard a key";
  EXPECT_FALSE(f.c->focused);
}

TEST(Focus, HidingTheFocusedFieldClearsFocus) {
  Form t;
  controller_focus_widget(*t.f.c, t.b);
  ASSERT_EQ(t.f.c->focused, t.b);
  controller_set_visible(*t.f.c, t.group, false);
  EXPECT_FALSE(t.f.c->focused);
  EXPECT_FALSE(t.f.probe(t.b).focused);
  EXPECT_FALSE(controller_text_commit(*t.f.c, "x"));
}

TEST(Focus, FocusMovesEvenWhenNobodyRepaints) {
  Form t;
  t.f.probe(t.a).focus_change_repaints = false;
  t.f.probe(t.b).focus_change_repaints = false;
  EXPECT_FALSE(controller_focus_widget(*t.f.c, t.a));
  EXPECT_EQ(t.f.c->focused, t.a);
  EXPECT_FALSE(controller_focus_widget(*t.f.c, t.b));
  EXPECT_EQ(t.f.c->focused, t.b);
  EXPECT_FALSE(t.f.probe(t.a).focused);
  EXPECT_FALSE(controller_focus_widget(*t.f.c, t.root));  // not focusable
  EXPECT_EQ(t.f.c->focused, t.b);
}

TEST(Focus, TabWithNothingFocusableKeepsFocus) {
  Fixture f;
  f.mount(std::nullopt, kFull);
  f.c->focused = 42;
  EXPECT_FALSE(controller_focus_next(*f.c, false));
  EXPECT_EQ(f.c->focused, 42u);
}

TEST(Focus, EnterTapsAndSpaceTypesBeforeTapping) {
  struct Case {
    KeyAction key;
    bool takes_text;
    std::vector<std::string> calls;
  } cases[] = {
      {KeyAction::Enter, false, {"focus", "key2", "tap"}},
      {KeyAction::Space, true, {"focus", "key3", "text"}},
      {KeyAction::Space, false, {"focus", "key3", "text", "tap"}},
      {KeyAction::Escape, false, {"focus", "key4"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.key));
    Fixture f;
    Probe& p = f.mount(std::nullopt, kFull, {}, [&](Probe& w) {
      w.focusable = true;
      w.handles_tap = true;
      w.takes_text = k.takes_text;
    });
    f.journal->clear();
    controller_focus_widget(*f.c, p.id);
    EXPECT_EQ(controller_key_action(*f.c, k.key), k.key != KeyAction::Escape);
    EXPECT_EQ(p.calls(), k.calls);
    if (k.takes_text) {
      EXPECT_EQ(p.text_received, " ");
    }
  }
}

TEST(Focus, DeliveryToARemovedWidgetClearsTheFocus) {
  Form t;
  controller_focus_widget(*t.f.c, t.a);
  t.f.c->entries.erase(t.f.c->entries.begin() + 1);  // behind the controller's back
  t.f.c->index.erase(t.a);
  EXPECT_FALSE(controller_key_action(*t.f.c, KeyAction::Enter));
  EXPECT_FALSE(t.f.c->focused);
}

TEST(Focus, PositiveInsetOffersTheCaretToAncestors) {
  for (float inset : {0.0f, 120.0f}) {
    SCOPED_TRACE(inset);
    Fixture f;
    Probe& page = f.mount(std::nullopt, kFull, {}, [](Probe& p) { p.reveals = true; });
    Probe& group = f.mount(page.id, {0, -0.5f, 2, 1});
    Probe& field = f.mount(group.id, {0, -0.25f, 1, 0.2f}, {}, [](Probe& p) {
      p.focusable = true;
      p.caret = Rect{0.1f, 0, 0.01f, 0.1f};
    });
    controller_build_scene(*f.c);
    f.c->inset = inset;
    controller_focus_widget(*f.c, field.id);
    if (inset == 0.0f) {
      EXPECT_FALSE(page.revealed);
      EXPECT_FALSE(group.revealed);
      continue;
    }
    ASSERT_TRUE(page.revealed);
    EXPECT_EQ(*page.revealed, (Rect{0.1f, -0.75f, 0.01f, 0.1f}));  // the caret in window coordinates
    EXPECT_TRUE(group.revealed);
    EXPECT_TRUE(f.entry(page.id).needs_layout);  // it scrolled: laid out again
    EXPECT_FALSE(f.entry(group.id).needs_layout);
  }
}

TEST(Focus, ResettingTheInsetRelaysOnlyWidgetsThatUsedIt) {
  Fixture f;
  f.c->inset = 40.0f;
  Probe& scroll = f.mount(std::nullopt, kFull, {}, [](Probe& p) { p.uses_inset = true; });
  Probe& label = f.mount(std::nullopt, kFull);
  EXPECT_EQ(scroll.calls(), std::vector<std::string>{"inset40"});  // told at mount
  controller_build_scene(*f.c);
  controller_reset_inset(*f.c);
  EXPECT_EQ(scroll.calls().back(), "inset0");
  EXPECT_EQ(label.calls().back(), "inset0");
  EXPECT_TRUE(f.entry(scroll.id).needs_layout);
  EXPECT_FALSE(f.entry(label.id).needs_layout);
  const auto seen = f.journal->size();
  controller_reset_inset(*f.c);  // already zero: nobody is asked
  EXPECT_EQ(f.journal->size(), seen);
}

TEST(Focus, SelectionGeometryIsReportedInWindowCoordinates) {
  Fixture f;
  Probe& field = f.mount(std::nullopt, {0.5f, -0.5f, 1, 0.2f});
  vantrel_widgets::SelectionInfo info;
  info.has_selection = true;
  info.rects = {Rect{-0.1f, 0, 0.2f, 0.1f}};
  info.caret_box = Rect{0.1f, 0, 0.01f, 0.1f};
  field.selection = info;
  auto got = controller_text_selection_info(*f.c, field.id);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->rects[0], (Rect{0.4f, -0.5f, 0.2f, 0.1f}));
  EXPECT_EQ(*got->caret_box, (Rect{0.6f, -0.5f, 0.01f, 0.1f}));
  EXPECT_FALSE(got->bounds);
  EXPECT_FALSE(controller_text_selection_info(*f.c, 99));
}

TEST(Focus, LosingWindowFocusEndsPressAndHoverBeforeTellingWidgets) {
  Fixture f;
  Probe& p = f.mount(std::nullopt, kFull, {}, [](Probe& w) { w.accepts_press = true; });
  controller_build_scene(*f.c);
  ASSERT_TRUE(controller_pointer_down(*f.c, {0, 0}, false));
  f.journal->clear();
  EXPECT_TRUE(controller_set_window_focused(*f.c, false));
  EXPECT_FALSE(f.c->pressed);
  EXPECT_EQ(p.calls(), (std::vector<std::string>{"leave", "cancel"}));
  EXPECT_FALSE(controller_set_window_focused(*f.c, false));
  // Typing proves the window has the focus again.
  controller_text_commit(*f.c, "x");
  EXPECT_TRUE(f.c->window_focused);
}

}  // namespace
}  // namespace qim::vantrel_controller
