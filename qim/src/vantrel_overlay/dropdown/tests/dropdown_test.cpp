/*
 * Exercises the dropdown field and its menu through a controller and an overlay runtime, while the
 * checks on size, colour and pointer state call the code directly. Fixture mounts one dropdown,
 * records the selections its callback reports and gives the tests taps and row lookups. Opening
 * takes a sequence: a tap or key asks for the menu, overlay_build_frame brings the overlay entries
 * up to date, and controller_ensure_layout then places the rows. Tests that look at an opened menu
 * do so after both calls.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_overlay/runtime/focus_trap.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_overlay/dropdown/dropdown_menu.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_widgets::vantrel_dropdown {
namespace {

namespace vc = vantrel_controller;
namespace rt = vantrel_overlay::runtime;

// The value and the label get the same text, so a test may compare either one.
std::vector<DropdownOption> options(std::initializer_list<std::pair<const char*, bool>> labels) {
  std::vector<DropdownOption> out;
  for (const auto& [label, enabled] : labels) out.push_back(DropdownOption{.value = label, .label = label, .enabled = enabled});
  return out;
}

// A dropdown mounted in an 800 × 600 window with an overlay runtime.
struct Fixture {
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({800, 600, 1});
  rt::OverlayHandle overlays = rt::overlay_runtime_new();
  WidgetId id = 0;
  std::vector<DropdownSelection> changes;

  // Replaces any overlay and callback the test had set on the dropdown. The callback captures
  // this, so a Fixture has to stay where it was built and must not be copied or moved.
  explicit Fixture(VantrelDropdown d) {
    d.overlay = overlays;
    d.on_change = std::make_shared<DropdownChange>();
    d.on_change->callback = [this](const DropdownSelection& s) { changes.push_back(s); };
    // Rectangles are a centre and a size in units where the window spans 2. Here the width is 0.5
    // * 800 / 2 = 200 and the height 44 / 300 * 600 / 2 = 44.
    id = vc::controller_insert_widget(*c, std::nullopt, Rect{0, 0.5f, 0.5f, 44.0f / 300.0f}, {},
                                      std::make_unique<VantrelDropdown>(std::move(d)));
    vc::controller_ensure_layout(*c);
  }
  VantrelDropdown& dropdown() { return *vc::controller_widget_as<VantrelDropdown>(*c, id); }
  // Taps the centre of the field, then builds the overlays and lays them out, so rows can be read
  // straight after. The result tells only whether the tap itself was handled.
  bool tap() {
    const bool handled = vc::controller_tap_widget(*c, id, {0.0f, 0.5f});
    rt::overlay_build_frame(overlays, *c);
    vc::controller_ensure_layout(*c);
    return handled;
  }
  const std::vector<rt::OverlayEntry>& entries() const { return overlays.runtime->entries; }
  rt::LogicalRect logical(WidgetId w) {
    return rt::from_normalised(vc::controller_entry(*c, w)->assigned_rect, {800, 600});
  }
  // Taps a row at its centre and gives false when the row has no bounds. No frame is built here,
  // so a test that expects the menu to be gone builds one first.
  bool tap_row(WidgetId row) {
    const auto b = vc::controller_widget_bounds(*c, row);
    return b && vc::controller_tap_widget(*c, row, {b->x, b->y});
  }
  // The chooser's rows (menu buttons and captions).
  /// The menu's rows, inside the one scrolling child of its content.
  std::vector<WidgetId> rows() {
    // Needs an open menu: at(0) throws when there is no entry or no scrolling child.
    return vc::controller_children_of(*c, vc::controller_children_of(*c, entries().at(0).content).at(0));
  }
};

// A choice is held as an index, not as a value. Index 5 falls outside three options and becomes
// -1, while index 2 survives the second list and now means "z" instead of "c".
TEST(Dropdown, NewOptionsDropAChoiceTheyNoLongerHold) {
  VantrelDropdown d;
  *d.selected = 5;
  d.label = "Pick one";
  d = std::move(d).with_options(options({{"a", true}, {"b", true}, {"c", true}}));
  EXPECT_EQ(*d.selected, -1);
  EXPECT_EQ(d.chosen(), nullptr);
  *d.selected = 2;
  d = std::move(d).with_options(options({{"x", true}, {"y", true}, {"z", true}, {"w", true}}));
  ASSERT_NE(d.chosen(), nullptr);
  EXPECT_EQ(d.chosen()->label, "z");
}

TEST(Dropdown, FieldShowsTheChosenLabelOrThePlaceholder) {
  VantrelDropdown d = VantrelDropdown().with_options(options({{"Weekly", true}, {"Daily", true}}));
  d.label = "Repeat";
  const LayoutContext ctx{800, 600, 1};
  const Rect local{0, 0, 0.5f, 44.0f / 300.0f};
  // Renders the field afresh on each call and returns its one text with the colour. An empty list
  // gives an empty pair, so a failure is reported instead of indexing past the end.
  const auto shown = [&] {
    DisplayList list;
    d.render(list, local, ctx);
    EXPECT_EQ(list.texts.size(), 1u);
    return list.texts.empty() ? std::pair<std::string, std::uint32_t>{} : std::pair{list.texts[0].text, list.texts[0].colour};
  };
  EXPECT_EQ(shown(), std::pair(std::string("Repeat"), d.placeholder_colour));
  *d.selected = 1;
  EXPECT_EQ(shown(), std::pair(std::string("Daily"), d.text_colour));
}

TEST(Dropdown, MenuSizeFollowsRowsAndWidthSettings) {
  // Three rows come to 3 * 44 for the rows, 2 * 4 between them and 16 around them, which is 156.
  const DropdownMenuSize three = dropdown_menu_size(3, 44, std::nullopt, true, 120);
  EXPECT_EQ(three.height, 156.0f);
  EXPECT_EQ(three.preferred[0], 0.0f);  // takes the anchor's width
  EXPECT_EQ(three.minimum[0], 160.0f);
  struct Case {
    std::optional<float> explicit_width;
    float field, preferred, minimum;
  } cases[] = {{std::nullopt, 120, 160, 160}, {std::nullopt, 300, 300, 160}, {0.5f, 300, 0.5f, 1}, {240.0f, 100, 240, 240}};
  for (const Case& k : cases) {
    const DropdownMenuSize s = dropdown_menu_size(2, 44, k.explicit_width, false, k.field);
    EXPECT_EQ(s.preferred[0], k.preferred);
    EXPECT_EQ(s.minimum[0], k.minimum);
  }
  // A row height of 0 is raised to 1, so rows keep some height.
  EXPECT_EQ(dropdown_menu_size(1, 0, std::nullopt, true, 0).row_height, 1.0f);
  // A long list may shrink to the window down to three rows, and scrolls the rest.
  const DropdownMenuSize long_list = dropdown_menu_size(30, 44, 248.0f, false, 100);
  EXPECT_EQ(long_list.preferred[1], long_list.height);
  EXPECT_EQ(long_list.minimum[1], 3 * 44 + 2 * 4 + 16);
  // With fewer than three rows the minimum counts the rows there are: 88 + 4 + 16 = 108.
  EXPECT_EQ(dropdown_menu_size(2, 44, 248.0f, false, 100).minimum[1], 2 * 44 + 4 + 16);
}

TEST(Dropdown, PlainMenuOffersEnabledOptionsBelowTheField) {
  VantrelDropdown d = VantrelDropdown().with_options(options({{"Red", true}, {"Green", false}, {"Blue", true}}));
  *d.selected = 2;
  Fixture f(std::move(d));
  ASSERT_TRUE(f.tap());
  ASSERT_EQ(f.entries().size(), 1u);
  const rt::LogicalRect menu = f.logical(f.entries()[0].root);
  // The disabled option takes a full row too, so the height is that of three rows.
  EXPECT_NEAR(menu.height, 156.0f, 0.01f);
  const rt::LogicalRect field = f.logical(f.id);
  // Both y values are centres. The field reaches 22 below its centre and the menu 78 above its
  // own, so the centres lie 22 + 6 + 78 = 106 apart.
  EXPECT_NEAR(menu.y - menu.height / 2, field.y + field.height / 2 + 6, 0.01f);  // 6 below the field
  const std::vector<WidgetId> rows = f.rows();
  ASSERT_EQ(rows.size(), 3u);
  using vantrel_button::VantrelButton;
  EXPECT_EQ(vc::controller_widget_as<VantrelButton>(*f.c, rows[1]), nullptr);  // a caption, no button
  auto* blue = vc::controller_widget_as<VantrelButton>(*f.c, rows[2]);
  ASSERT_NE(blue, nullptr);
  // The toggled state marks the chosen row, index 2 here, and no other button carries it.
  EXPECT_TRUE(blue->toggled);
  EXPECT_FALSE(vc::controller_widget_as<VantrelButton>(*f.c, rows[0])->toggled);

  ASSERT_TRUE(f.tap_row(rows[0]));
  rt::overlay_build_frame(f.overlays, *f.c);
  EXPECT_TRUE(f.entries().empty());
  EXPECT_EQ(*f.dropdown().selected, 0);
  ASSERT_EQ(f.changes.size(), 1u);
  EXPECT_EQ(f.changes[0].option.value, "Red");
  EXPECT_EQ(f.changes[0].index, 0);
}

// By keys alone: the focused field opens on Down with its chosen row focused,
// the arrows move along the rows that choose (past a caption, wrapping) and
// Enter chooses, the focus back on the field; Escape closes and chooses nothing.
TEST(Dropdown, TheKeysOpenTheMenuMoveAlongItAndChoose) {
  VantrelDropdown d = VantrelDropdown().with_options(options({{"Red", true}, {"Green", false}, {"Blue", true}}));
  *d.selected = 2;
  Fixture f(std::move(d));
  EXPECT_TRUE(f.dropdown().is_focusable());
  // Calls the widget directly, past the controller, to reach the check on its own focused flag.
  EXPECT_FALSE(f.dropdown().key_action(KeyAction::Down)) << "an unfocused field takes no key";
  ASSERT_TRUE(vc::controller_focus_widget(*f.c, f.id));
  // Up is not among the keys that open the menu, so even the focused field leaves it unhandled.
  EXPECT_FALSE(vc::controller_key_action(*f.c, KeyAction::Up));
  // Does for keys what Fixture::tap does for the pointer: the focus and the rows are checked only
  // after the frame and the layout.
  const auto open_by_keys = [&](KeyAction key) {
    EXPECT_TRUE(vc::controller_key_action(*f.c, key));
    rt::overlay_build_frame(f.overlays, *f.c);
    vc::controller_ensure_layout(*f.c);
  };
  open_by_keys(KeyAction::Down);
  ASSERT_EQ(f.entries().size(), 1u);
  const std::vector<WidgetId> rows = f.rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(f.c->focused, rows[2]) << "the chosen row has the focus";
  ASSERT_TRUE(rt::overlay_route_input(f.overlays, *f.c, rt::OverlayKey::Next));
  EXPECT_EQ(f.c->focused, rows[0]) << "on past the last row to the first, over the caption";
  ASSERT_TRUE(rt::overlay_route_input(f.overlays, *f.c, rt::OverlayKey::Previous));
  EXPECT_EQ(f.c->focused, rows[2]);
  // Steps to row 0 once more, so that Enter picks a row other than the one chosen at the start and
  // the change can be seen.
  ASSERT_TRUE(rt::overlay_route_input(f.overlays, *f.c, rt::OverlayKey::Next));
  EXPECT_TRUE(f.changes.empty()) << "moving chooses nothing";
  ASSERT_TRUE(vc::controller_key_action(*f.c, KeyAction::Enter));
  rt::overlay_build_frame(f.overlays, *f.c);
  vc::controller_ensure_layout(*f.c);
  EXPECT_TRUE(f.entries().empty());
  EXPECT_EQ(*f.dropdown().selected, 0);
  ASSERT_EQ(f.changes.size(), 1u);
  EXPECT_EQ(f.changes[0].option.value, "Red");
  vc::controller_focus_wants_keys(*f.c);  // the next key finds the focus
  EXPECT_EQ(f.c->focused, f.id) << "the focus is back on the field";

  // The choice is now index 0, so both keys must open the menu with row 0 focused. Dismissing it
  // has to return the focus and leave the single recorded change as it was.
  for (KeyAction key : {KeyAction::Enter, KeyAction::Space}) {
    SCOPED_TRACE(static_cast<int>(key));
    open_by_keys(key);
    ASSERT_EQ(f.entries().size(), 1u);
    EXPECT_EQ(f.c->focused, f.rows()[0]);
    rt::overlay_dismiss_top(f.overlays);
    rt::overlay_build_frame(f.overlays, *f.c);
    vc::controller_ensure_layout(*f.c);
    EXPECT_TRUE(f.entries().empty());
    vc::controller_focus_wants_keys(*f.c);
    EXPECT_EQ(f.c->focused, f.id);
  }
  EXPECT_EQ(f.changes.size(), 1u);
}

// A field with nothing to choose is no stop.
TEST(Dropdown, NothingToChooseIsNoTabStop) {
  VantrelDropdown captions = VantrelDropdown().with_options(options({{"a", false}}));
  Fixture f(std::move(captions));
  EXPECT_FALSE(f.dropdown().is_focusable());
  // This dropdown never goes through Fixture, which is what would have given it an overlay.
  VantrelDropdown detached = VantrelDropdown().with_options(options({{"a", true}}));
  EXPECT_FALSE(detached.is_focusable()) << "nothing to open it in";
}

TEST(Dropdown, WithoutKeepingTheChoiceOnlyTheCallbackLearnsIt) {
  VantrelDropdown d = VantrelDropdown().with_options(options({{"Copy", true}, {"Move", true}}));
  // The index stays at -1 and no row is shown as toggled, so the menu acts as a list of commands.
  // The callback still reports the option.
  d.keep_selection = false;
  Fixture f(std::move(d));
  ASSERT_TRUE(f.tap());
  const std::vector<WidgetId> rows = f.rows();
  for (WidgetId r : rows) EXPECT_FALSE(vc::controller_widget_as<vantrel_button::VantrelButton>(*f.c, r)->toggled);
  ASSERT_TRUE(f.tap_row(rows[1]));
  EXPECT_EQ(*f.dropdown().selected, -1);
  // Checked without another frame: the callback has run by the time the tap returns.
  ASSERT_EQ(f.changes.size(), 1u);
  EXPECT_EQ(f.changes[0].option.label, "Move");
}

// A screen reader reads the open list under the dropdown's title, its
// placeholder without one, or its hint without either; the field itself
// goes on being read by its choice.
TEST(Dropdown, TheOpenListIsReadUnderTheDropdownsTitle) {
  struct Case {
    const char* title;
    const char* label;
    const char* hint;
    const char* read_as;
  };
  // Each case empties one more source, which walks the fallback from title to label to hint.
  const Case cases[] = {{"Language", "Choose", "Pick one", "Language"},
                        {"", "Choose", "Pick one", "Choose"},
                        {"", "", "Pick one", "Pick one"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.read_as);
    VantrelDropdown d = VantrelDropdown().with_options(options({{"Red", true}, {"Blue", true}}));
    *d.selected = 1;
    d.dialog_title = k.title;
    d.label = k.label;
    d.hint = k.hint;
    Fixture f(std::move(d));
    ASSERT_TRUE(f.tap());
    ASSERT_EQ(f.entries().size(), 1u);
    const vc::MountedWidget* root = vc::controller_entry(*f.c, f.entries()[0].root);
    ASSERT_TRUE(root && root->widget);
    const AccessibleNode list = root->widget->accessible();
    EXPECT_EQ(list.role, AccessibleRole::Menu);
    EXPECT_EQ(list.name, k.read_as);
    // The field keeps its own name, the label of option 1, although the list was opened under
    // another.
    EXPECT_EQ(f.dropdown().accessible().name, "Blue");
  }
}

TEST(Dropdown, NothingOpensWithoutAnOverlayOrChoices) {
  // Fixture supplies an overlay, so it is the empty option list that stops the menu.
  Fixture empty(VantrelDropdown{});
  EXPECT_FALSE(empty.tap());
  EXPECT_TRUE(empty.entries().empty());

  VantrelDropdown all_off = VantrelDropdown().with_options(options({{"a", false}, {"b", false}}));
  // Searching matters here: the list dialog refuses to open when no option is enabled, whereas the
  // plain menu checks for an empty list.
  all_off.searchable = true;
  Fixture searchable(std::move(all_off));
  EXPECT_FALSE(searchable.tap());
  EXPECT_TRUE(searchable.entries().empty());

  VantrelDropdown detached = VantrelDropdown().with_options(options({{"a", true}}));
  const LayoutContext ctx{800, 600, 1};
  // The point lies inside the rectangle, so the tap gets past the bounds check and stops at the
  // absent overlay.
  EXPECT_FALSE(detached.tap(0, 0, Rect{0, 0, 1, 1}, ctx));
}

TEST(Dropdown, PointerFeedbackFollowsThePointer) {
  VantrelDropdown d;
  const LayoutContext ctx{800, 600, 1};
  // Half the size is 0.25 by 0.1, so x = 0.3 is outside and the corner (0.25, 0.1) is still
  // inside.
  const Rect local{0, 0, 0.5f, 0.2f};
  EXPECT_FALSE(d.pointer_down(0.3f, 0, local, ctx));
  EXPECT_TRUE(d.pointer_down(0.25f, 0.1f, local, ctx));  // the edge counts as inside
  EXPECT_TRUE(d.hovered && d.pressed);
  EXPECT_TRUE(d.pointer_moved(0.4f, 0, local, ctx));
  EXPECT_FALSE(d.hovered || d.pressed);
  // Moving back in sets pressed again as well as hovered, because the press has not been released
  // yet.
  EXPECT_TRUE(d.pointer_moved(0, 0, local, ctx));
  // The release reports nothing handled, yet hovered stays set, as the pointer is still over the
  // field.
  EXPECT_FALSE(d.pointer_up(0, 0, local, ctx));
  EXPECT_TRUE(d.hovered);
  EXPECT_FALSE(d.pressed);
  EXPECT_TRUE(d.pointer_leave());
  EXPECT_FALSE(d.hovered);
}

TEST(Dropdown, SwatchColourIsLinearWithItsOwnAlpha) {
  const std::array<float, 4> c = dropdown_swatch_colour(vantrel_theme::pack_rgba(255, 0, 0, 128));
  EXPECT_FLOAT_EQ(c[0], 1.0f);
  EXPECT_FLOAT_EQ(c[1], 0.0f);
  EXPECT_FLOAT_EQ(c[2], 0.0f);
  // Alpha is a plain fraction, 128 / 255 or about 0.502, with no colour curve applied to it.
  EXPECT_FLOAT_EQ(c[3], 128.0f / 255.0f);
}

// GoogleTest runs suites whose names end in DeathTest before the others. The fatal call happens in
// a child process, so the test itself goes on and matches the message.
TEST(DropdownDeathTest, AChangeCallbackThatChoosesAgainIsFatal) {
  auto selected = std::make_shared<std::int32_t>(-1);
  auto change = std::make_shared<DropdownChange>();
  const DropdownOption option{.value = "v", .label = "l"};
  // Captures by reference: a copy of change held inside its own callback would keep the object
  // alive for ever.
  change->callback = [&](const DropdownSelection&) { dropdown_apply_choice(selected, change, true, option, 0); };
  EXPECT_DEATH(dropdown_apply_choice(selected, change, true, option, 0), "re-entered");
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_dropdown
