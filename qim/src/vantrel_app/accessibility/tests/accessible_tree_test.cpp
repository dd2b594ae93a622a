#include "vantrel_app/accessibility/accessible_tree.h"

#include <gtest/gtest.h>

#include <memory>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/vantrelTabView/vantrel_tab_view.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_app::accessibility {
namespace {

namespace vc = vantrel_controller;
using vantrel_widgets::AccessibleRole;

// A widget that says what the test tells it to.
class Node final : public vantrel_widgets::VantrelWidget {
 public:
  explicit Node(AccessibleNode node = {}) : m_node(std::move(node)) {}
  static constexpr std::string_view kTypeName = "tests::accessibility::Node";
  vantrel_widgets::WidgetTypeId type_id() const override { return vantrel_widgets::widget_type_id(kTypeName); }
  vantrel_widgets::WidgetClass widget_class() const override { return vantrel_widgets::WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(vantrel_widgets::DisplayList&, const vantrel_widgets::Rect&,
              const vantrel_widgets::LayoutContext&) override {}
  AccessibleNode accessible() const override { return m_node; }

 private:
  AccessibleNode m_node;
};

AccessibleNode named(AccessibleRole role, std::string name) { return {.role = role, .name = std::move(name)}; }

struct Window {
  std::unique_ptr<vc::VantrelController> c = vc::controller_new(vc::Viewport{800, 600, 1});
  WidgetId add(std::optional<WidgetId> parent, AccessibleNode node = {}, vc::LayoutProps props = {}) {
    return vc::controller_insert_widget(*c, parent, {0, 0, 1, 1}, props, std::make_unique<Node>(std::move(node)));
  }
};

TEST(AccessibleTree, LayoutBoxesAddNoLevelAndHiddenOrDecorativeWidgetsAreLeftOut) {
  Window w;
  const WidgetId page = w.add(std::nullopt);  // a layout box: no role
  const WidgetId column = w.add(page);
  const WidgetId heading = w.add(column, named(AccessibleRole::Label, "Sign in"));
  const WidgetId field = w.add(column, named(AccessibleRole::Text, "E-mail"));
  const WidgetId hidden = w.add(column, named(AccessibleRole::PushButton, "Hidden"));
  vc::controller_set_visible(*w.c, hidden, false);
  vc::LayoutProps inert;
  inert.hit_mode = 0;
  const WidgetId icon = w.add(column, named(AccessibleRole::PushButton, ""), inert);
  const WidgetId bar = w.add(std::nullopt, named(AccessibleRole::PageTabList, "Views"));
  const WidgetId tab = w.add(bar, named(AccessibleRole::PageTab, "Month"));

  EXPECT_EQ(accessible_children(*w.c, std::nullopt), (std::vector<WidgetId>{heading, field, bar}));
  EXPECT_EQ(accessible_children(*w.c, bar), std::vector<WidgetId>{tab});
  EXPECT_EQ(accessible_children(*w.c, page), (std::vector<WidgetId>{heading, field}))
      << "a box's nodes are still found beneath it";
  EXPECT_EQ(accessible_parent(*w.c, field), std::nullopt) << "the window holds what no node holds";
  EXPECT_EQ(accessible_parent(*w.c, tab), bar);
  EXPECT_EQ(accessible_at_or_above(*w.c, column), std::nullopt);
  EXPECT_EQ(accessible_at_or_above(*w.c, tab), tab);
  EXPECT_FALSE(accessible_in_tree(*w.c, hidden));
  EXPECT_FALSE(accessible_in_tree(*w.c, icon));
  EXPECT_FALSE(accessible_in_tree(*w.c, column));
  EXPECT_TRUE(accessible_in_tree(*w.c, field));

  vc::controller_set_visible(*w.c, column, false);
  EXPECT_FALSE(accessible_in_tree(*w.c, field)) << "a node under a hidden box is not shown";
  EXPECT_TRUE(accessible_children(*w.c, std::nullopt) == std::vector<WidgetId>{bar});
}

TEST(AccessibleTree, ADialogWithoutANameTakesItsFirstShownLabel) {
  Window w;
  const WidgetId dialog = w.add(std::nullopt, {.role = AccessibleRole::Dialog, .modal = true});
  const WidgetId body = w.add(dialog);
  const WidgetId gone = w.add(body, named(AccessibleRole::Label, "Old title"));
  vc::controller_set_visible(*w.c, gone, false);
  w.add(body, named(AccessibleRole::PushButton, "Cancel"));
  w.add(body, named(AccessibleRole::Label, "Discard changes?"));
  w.add(body, named(AccessibleRole::Label, "Your edits are lost."));
  EXPECT_EQ(accessible_node(*w.c, dialog).name, "Discard changes?");

  const WidgetId named_dialog = w.add(std::nullopt, named(AccessibleRole::Dialog, "Add Event"));
  w.add(named_dialog, named(AccessibleRole::Label, "Title"));
  EXPECT_EQ(accessible_node(*w.c, named_dialog).name, "Add Event") << "a dialog's own name stays";
}

// Tabs choose between the parts of what holds them: without a name of their
// own they are read under the title of the dialog around them, however deep
// they sit in it; a strip's own name stays, and one outside any dialog has
// none to take.
TEST(AccessibleTree, ATabListWithoutANameIsReadUnderItsDialogsTitle) {
  Window w;
  const WidgetId dialog = w.add(std::nullopt, {.role = AccessibleRole::Dialog, .modal = true});
  w.add(dialog, named(AccessibleRole::Label, "New Event"));
  const WidgetId pane = w.add(w.add(dialog), {.role = AccessibleRole::ScrollPane});
  const WidgetId tabs = w.add(pane, {.role = AccessibleRole::PageTabList});
  const WidgetId own = w.add(pane, named(AccessibleRole::PageTabList, "Views"));
  const WidgetId loose = w.add(std::nullopt, {.role = AccessibleRole::PageTabList});

  EXPECT_EQ(accessible_node(*w.c, tabs).name, "New Event");
  EXPECT_EQ(accessible_node(*w.c, own).name, "Views");
  EXPECT_EQ(accessible_node(*w.c, loose).name, "");
}

// A tab view draws the pages not shown beside the shown one, where its clip
// hides them: a reader finds only the shown page's controls, as a person
// sees them, and after a switch only the new page's.
TEST(AccessibleTree, OnlyTheShownTabsPageIsRead) {
  using vantrel_widgets::vantrel_tab_view::VantrelTabView;
  Window w;
  auto view = std::make_unique<VantrelTabView>(VantrelTabView().with_tab("Contacts").with_tab("Requests"));
  view->switch_duration = std::chrono::nanoseconds(0);
  const auto contents = view->contents;
  const WidgetId tabs = vc::controller_insert_widget(*w.c, std::nullopt, {0, 0, 2, 2}, {}, std::move(view));
  const WidgetId first = w.add(tabs), second = w.add(tabs);
  const WidgetId remove = w.add(first, named(AccessibleRole::PushButton, "Remove"));
  const WidgetId accept = w.add(second, named(AccessibleRole::PushButton, "Accept"));
  *contents = {first, second};
  vc::controller_ensure_layout(*w.c);
  EXPECT_EQ(accessible_children(*w.c, tabs), std::vector<WidgetId>{remove});
  EXPECT_TRUE(accessible_in_tree(*w.c, remove));
  EXPECT_FALSE(accessible_in_tree(*w.c, accept)) << "the hidden tab's button is read as showing";
  auto& strip = *vc::controller_widget_as<VantrelTabView>(*w.c, tabs);
  strip.set_selected(1);
  vc::controller_mark_dirty(*w.c, tabs);
  vc::controller_ensure_layout(*w.c);
  EXPECT_EQ(accessible_children(*w.c, tabs), std::vector<WidgetId>{accept});
  EXPECT_FALSE(accessible_in_tree(*w.c, remove));
  EXPECT_EQ(accessible_node(*w.c, remove).name, "Remove") << "out of view, not gone";
}

// A row scrolled out of the list that clips it, or a control beyond the
// window's edge, is still read but is not on the screen; one that the list
// or the window shows even in part is.
TEST(AccessibleTree, OnlyWhatTheWindowAndItsClipsLetBeSeenIsOnTheScreen) {
  Window w;
  vc::LayoutProps clipping;
  clipping.clip_children = 1;
  const WidgetId list = vc::controller_insert_widget(*w.c, std::nullopt, {0, 0.5f, 2, 1}, clipping, std::make_unique<Node>());
  // The list spans the window's upper half; a row's place is from the list's centre.
  struct Case { const char* what; vantrel_widgets::Rect rect; std::optional<WidgetId> parent; bool on_screen; };
  const Case cases[] = {
      {"a row inside the list", {0, 0, 2, 0.2f}, list, true},
      {"a row cut by the list's edge", {0, -0.45f, 2, 0.2f}, list, true},
      {"a row scrolled below the list", {0, -1.0f, 2, 0.2f}, list, false},
      {"a button below the list, in the window", {0, -0.5f, 0.4f, 0.2f}, std::nullopt, true},
      {"a button beyond the window's right edge", {2.5f, -0.5f, 0.4f, 0.2f}, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto node = std::make_unique<Node>(named(AccessibleRole::PushButton, c.what));
    const WidgetId id = c.parent ? vc::controller_insert_child(*w.c, *c.parent, c.rect, {}, std::move(node))
                                 : vc::controller_insert_widget(*w.c, std::nullopt, c.rect, {}, std::move(node));
    vc::controller_ensure_layout(*w.c);
    EXPECT_TRUE(accessible_in_tree(*w.c, id));
    EXPECT_EQ(accessible_on_screen(*w.c, id), c.on_screen);
  }
}

// A password field with an interactive icon holds its eye: a toggle button
// of its own, named, pressed while the password shows. With the icon made
// inert, or the field hidden, the eye is read nowhere.
TEST(AccessibleTree, APasswordFieldsEyeIsAToggleButtonReadInsideTheField) {
  namespace ti = vantrel_widgets::vantrel_text_input;
  Window w;
  auto input = std::make_unique<ti::VantrelTextInput>();
  input->obscured = true;
  input->icon = vantrel_icon::builtin_icon_catalog().front();
  input->icon_action = ti::IconAction::ToggleReveal;
  input->placeholder = "Password";
  input->reveal_name = "Show password";
  input->set_text("pw");
  const WidgetId form = w.add(std::nullopt);
  const WidgetId field = vc::controller_insert_child(*w.c, form, {0, 0, 1, 0.2f}, {}, std::move(input));
  vc::controller_ensure_layout(*w.c);
  const auto eye = accessible_children(*w.c, field);
  ASSERT_EQ(eye.size(), 1u);
  EXPECT_EQ(accessible_parent(*w.c, eye[0]), field);
  EXPECT_EQ(accessible_node(*w.c, eye[0]).role, AccessibleRole::ToggleButton);
  EXPECT_EQ(accessible_node(*w.c, eye[0]).name, "Show password");
  EXPECT_FALSE(accessible_node(*w.c, eye[0]).pressed);
  EXPECT_EQ(accessible_node(*w.c, field).text, "**");
  auto& shown = *vc::controller_widget_as<ti::VantrelTextInput>(*w.c, field);
  shown.click_icon();
  EXPECT_TRUE(accessible_node(*w.c, eye[0]).pressed);
  EXPECT_EQ(accessible_node(*w.c, field).text, "pw");

  shown.icon_interactive = false;
  vc::controller_mark_dirty(*w.c, field);
  vc::controller_ensure_layout(*w.c);
  EXPECT_TRUE(accessible_children(*w.c, field).empty()) << "an inert icon is read as a control";
  shown.icon_interactive = true;
  vc::controller_mark_dirty(*w.c, field);
  vc::controller_set_visible(*w.c, field, false);
  vc::controller_ensure_layout(*w.c);
  EXPECT_FALSE(accessible_in_tree(*w.c, eye[0])) << "the eye of a hidden field is read";
  EXPECT_TRUE(accessible_children(*w.c, std::nullopt).empty());
}

}  // namespace
}  // namespace qim::vantrel_app::accessibility
