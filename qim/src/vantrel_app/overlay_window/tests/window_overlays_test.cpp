/*
 * Tests the text selection overlay and its label widths against a bare controller, without a
 * window or renderer. A fixture mounts a focused text block that reports itself as fully selected,
 * opens the menu through WindowOverlays and steps the runtime with build_frame. Opening, closing
 * and moving show up only after such a step, so tests call it after each action before looking at
 * entries or bounds. Coordinates run from -1 to 1 with y upwards; in the 400 px high viewport one
 * unit is 200 px.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_app/overlay_window/window_overlays.h"
#include "vantrel_widgets/vantrelTextSelectionMenu/selection_menu.h"

namespace qim::vantrel_overlay::window {
namespace {

namespace vc = vantrel_controller;
using vantrel_app::runtime::SelectionMenuKind;
using vantrel_app::runtime::SelectionMenuPlan;
using vantrel_widgets::Rect;
using runtime::VantrelController;
using runtime::WidgetId;

/// A focusable text block whose whole width is selected.
class SelectedText final : public vantrel_widgets::VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_overlay::window::SelectedText";
  static constexpr vantrel_widgets::WidgetTypeId kTypeId = vantrel_widgets::widget_type_id(kTypeName);
  // Commands in the order received, so a test can see both which one arrived and that it arrived
  // once.
  std::vector<vantrel_widgets::TextCommand> commands;
  vantrel_widgets::WidgetTypeId type_id() const override { return kTypeId; }
  vantrel_widgets::WidgetClass widget_class() const override { return vantrel_widgets::WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(vantrel_widgets::DisplayList&, const Rect&, const vantrel_widgets::LayoutContext&) override {}
  bool is_focusable() const override { return true; }
  // Derived from the widget's present rectangle, so moving the widget moves the selection with it.
  std::optional<vantrel_widgets::SelectionInfo> selection_info(const Rect& local,
                                                               const vantrel_widgets::LayoutContext&) const override {
    vantrel_widgets::SelectionInfo info;
    info.has_selection = true;
    info.bounds = local;
    // A bar at each end of the selection.
    info.anchor_box = Rect{local.min_x(), local.y, 0.002f, local.height};
    info.focus_box = Rect{local.max_x(), local.y, 0.002f, local.height};
    return info;
  }
  // Returning true reports the command as handled.
  bool text_command(vantrel_widgets::TextCommand command) override {
    commands.push_back(command);
    return true;
  }
};

// The text gets focus at once, because the overlay gives up its session when the text widget is
// not the focused one.
struct SelectionFixture {
  explicit SelectionFixture(float width, float text_y = -0.5f) : controller(vc::controller_new({width, 400, 1})) {
    text = vc::controller_insert_widget(*controller, std::nullopt, Rect{0, text_y, 1.0f, 0.1f}, {},
                                        std::make_unique<SelectedText>());
    vc::controller_focus_widget(*controller, text);
  }
  std::unique_ptr<VantrelController> controller;
  WindowOverlays overlays{runtime::overlay_runtime_new()};
  WidgetId text = 0;

  // Opening only queues the entry; the frame built here mounts it, so entries() and widgets() can
  // be used right after.
  void open(SelectionMenuPlan plan = all_items()) {
    overlays.open_text_selection_menu(text, *vc::controller_text_selection_info(*controller, text), plan);
    overlays.build_frame(*controller);
  }
  const std::vector<runtime::OverlayEntry>& entries() const { return overlays.handle().runtime->entries; }
  // The toolbar, then the start and the end handle.
  std::vector<WidgetId> widgets() { return vc::controller_children_of(*controller, entries().at(0).content); }
  Rect bounds(WidgetId id) {
    // A rectangle changed since the last layout would otherwise give out-of-date bounds.
    vc::controller_ensure_layout_if_dirty(*controller);
    return *vc::controller_widget_bounds(*controller, id);
  }
  // The middle of toolbar item `i`, in window coordinates.
  std::array<float, 2> item_point(std::size_t i) {
    const WidgetId menu = widgets().at(0);
    const Rect b = bounds(menu);
    auto* toolbar = vc::controller_widget_as<vantrel_widgets::vantrel_text_selection_menu::VantrelTextSelectionMenu>(
        *controller, menu);
    // The slot's edges are relative to the toolbar's centre, so adding b.x gives window
    // coordinates: edges -0.1 and 0.1 in a toolbar centred at 0.3 give 0.3.
    const auto [left, right] = toolbar->slot(i, b.local());
    return {b.x + (left + right) / 2, b.y};
  }
  // Presses and releases toolbar item `i` as the pointer does.
  bool press_item(std::size_t i) {
    const auto p = item_point(i);
    // Goes through the controller's pointer handling, so the toolbar must really lie under the
    // point; the release is sent only if the press was taken.
    return vc::controller_pointer_down(*controller, p, false) && vc::controller_pointer_up(*controller, p, false);
  }
  // Taps the middle of toolbar item `i`.
  bool tap_item(std::size_t i) {
    // Addresses the toolbar directly by id, unlike press_item, which leaves it to the controller
    // to find the widget under the pointer.
    const WidgetId menu = widgets().at(0);
    const Rect b = bounds(menu);
    auto* toolbar = vc::controller_widget_as<vantrel_widgets::vantrel_text_selection_menu::VantrelTextSelectionMenu>(
        *controller, menu);
    const auto [left, right] = toolbar->slot(i, b.local());
    return vc::controller_tap_widget(*controller, menu, {b.x + (left + right) / 2, b.y});
  }
  // Copy on the toolbar, Cut and Select All behind More.
  static SelectionMenuPlan copy_and_more() {
    SelectionMenuPlan plan;
    plan.items = {{"Copy", SelectionMenuKind::Copy}, {"More", SelectionMenuKind::More}};
    plan.overflow = {SelectionMenuKind::Cut, SelectionMenuKind::SelectAll};
    return plan;
  }
  static SelectionMenuPlan all_items() {
    SelectionMenuPlan plan;
    for (auto [label, kind] : {std::pair{"Copy", SelectionMenuKind::Copy}, {"Cut", SelectionMenuKind::Cut},
                               {"Paste", SelectionMenuKind::Paste}, {"Select All", SelectionMenuKind::SelectAll}}) {
      plan.items.push_back({label, kind});
    }
    return plan;
  }
};

TEST(SelectionMenu, OpensAboveTheSelectionInsideTheWindowMargins) {
  // The narrow window forces the toolbar to shrink: four items of at least 48 px need 192, but 200
  // less the margins leaves 184.
  for (float width : {1000.0f, 200.0f}) {
    SCOPED_TRACE(width);
    SelectionFixture f(width);
    f.open();
    ASSERT_EQ(f.entries().size(), 1u);
    const Rect menu = f.bounds(f.widgets().at(0));
    const float logical_width = menu.width * width / 2;
    EXPECT_LE(logical_width, width - 16 + 1e-3f);
    // A margin of 8 px is 16 / width units, as the window is 2 units wide: the left limit is
    // -0.984 at 1000 px and -0.92 at 200 px.
    EXPECT_GE(menu.min_x(), -1.0f + 16.0f / width - 1e-5f);
    EXPECT_NEAR(menu.height * 200, 48, 1e-3f);
    // Above the selection (y up): the menu's bottom is 10 px over its top edge.
    EXPECT_NEAR(menu.min_y(), -0.45f + 10.0f / 200, 1e-5f);
  }
}

TEST(SelectionMenu, AnItemRunsItsCommandAndEndsTheSelection) {
  SelectionFixture f(1000);
  f.open();
  EXPECT_TRUE(f.tap_item(0));
  // The tap queues the command and ends the session; this step delivers the one and removes the
  // entry.
  f.overlays.build_frame(*f.controller);
  EXPECT_TRUE(f.entries().empty());
  auto* text = vc::controller_widget_as<SelectedText>(*f.controller, f.text);
  EXPECT_EQ(text->commands, std::vector{vantrel_widgets::TextCommand::Copy});
}

TEST(SelectionMenu, MovingFocusAwayClosesTheMenuAtTheNextStep) {
  SelectionFixture f(1000);
  f.open();
  ASSERT_EQ(f.entries().size(), 1u);
  // The text keeps reporting a selection, so the lost focus alone has to close the menu.
  vc::controller_clear_focus(*f.controller);
  f.overlays.build_frame(*f.controller);
  EXPECT_TRUE(f.entries().empty());
}

TEST(SelectionMenu, NearTheTopTheMenuGoesBelowAndTheHandlesSitOnTheEnds) {
  // The text spans y 0.85 to 0.95. Above it the menu would need 0.05 of gap and 0.24 of height,
  // reaching 1.24, past the window's top at 1.
  SelectionFixture f(1000, 0.9f);
  f.open();
  const std::vector<WidgetId> w = f.widgets();
  ASSERT_EQ(w.size(), 3u);
  // The selection's bottom edge is at 0.85; y grows upwards.
  EXPECT_NEAR(f.bounds(w[0]).max_y(), 0.85f - 10.0f / 200, 1e-5f);
  // The text is 1 unit wide around x 0, which puts its ends at -0.5 and 0.5.
  for (auto [id, x] : {std::pair{w[1], -0.5f}, {w[2], 0.5f}}) {
    const Rect h = f.bounds(id);
    EXPECT_NEAR(h.x, x, 1e-4f);
    EXPECT_NEAR(h.y, 0.85f, 1e-4f);
    // At 1000 px wide a unit is 500 px across, against 200 px in height, hence the different
    // factors for one square box.
    EXPECT_NEAR(h.width * 500, 44, 1e-3f);
    EXPECT_NEAR(h.height * 200, 44, 1e-3f);
  }
}

TEST(SelectionMenu, TheToolbarFollowsTheSelection) {
  SelectionFixture f(1000);
  f.open();
  // The new top edge is 0 + 0.05 and the new right end 0.2 + 0.5 = 0.7. No command tells the
  // overlay about the move; the next step has to notice it.
  vc::controller_set_rect(*f.controller, f.text, Rect{0.2f, 0.0f, 1.0f, 0.1f});
  f.overlays.build_frame(*f.controller);
  const std::vector<WidgetId> w = f.widgets();
  EXPECT_NEAR(f.bounds(w[0]).min_y(), 0.05f + 10.0f / 200, 1e-5f);
  EXPECT_NEAR(f.bounds(w[2]).x, 0.7f, 1e-4f);
}

TEST(SelectionMenu, MoreSwapsTheToolbarForADropdownWhoseRowRunsItsCommand) {
  SelectionFixture f(1000);
  f.open(SelectionFixture::copy_and_more());
  const runtime::OverlayId toolbar = f.entries().at(0).id;
  EXPECT_TRUE(f.press_item(1));
  // The swap is a queued opening and a queued closing; after two steps only the dropdown may
  // remain.
  f.overlays.build_frame(*f.controller);
  f.overlays.build_frame(*f.controller);
  ASSERT_EQ(f.entries().size(), 1u);
  // A single entry could still be the toolbar, so the id has to differ as well.
  EXPECT_NE(f.entries()[0].id, toolbar);
  std::vector<WidgetId> rows;
  vc::controller_collect_focusable(*f.controller, f.entries()[0].root, rows);
  // Rows follow the overflow list, so rows[0] is Cut and rows[1] is Select All.
  ASSERT_EQ(rows.size(), 2u);
  const Rect cut = f.bounds(rows[0]);
  EXPECT_TRUE(vc::controller_tap_widget(*f.controller, rows[0], {cut.x, cut.y}));
  f.overlays.build_frame(*f.controller);
  EXPECT_TRUE(f.entries().empty());
  auto* text = vc::controller_widget_as<SelectedText>(*f.controller, f.text);
  EXPECT_EQ(text->commands, std::vector{vantrel_widgets::TextCommand::Cut});
}

TEST(SelectionMenu, TheTapThatFollowsReleasingMoreKeepsItsDropdownOpen) {
  SelectionFixture f(1000);
  f.open(SelectionFixture::copy_and_more());
  // The pointer's press, release and then its tap, as a click delivers them.
  const auto more = f.item_point(1);
  ASSERT_TRUE(f.press_item(1));
  EXPECT_TRUE(vc::controller_dispatch_tap(*f.controller, {more[0], more[1]}));
  // Had the tap moved focus off the text, the session would end and take the dropdown with it.
  EXPECT_EQ(f.controller->focused, f.text);
  // Several steps, so that a closing delayed by a frame would still be caught.
  for (int i = 0; i < 3; ++i) f.overlays.build_frame(*f.controller);
  ASSERT_EQ(f.entries().size(), 1u);
  std::vector<WidgetId> rows;
  vc::controller_collect_focusable(*f.controller, f.entries()[0].root, rows);
  EXPECT_EQ(rows.size(), 2u);
}

TEST(SelectionMenu, ItemWidthsHaveAFloorAndDoNotDependOnScale) {
  const std::vector<std::string> labels{"", "Select All"};
  const std::vector<float> at1 = selection_menu_item_widths(labels, 1.0f);
  const std::vector<float> at2 = selection_menu_item_widths(labels, 2.0f);
  EXPECT_EQ(at1[0], 48.0f);
  EXPECT_GT(at1[1], 48.0f);
  // Text is measured at the scaled font size and divided back, so the two results may differ
  // slightly but not by a factor of two.
  EXPECT_NEAR(at1[1], at2[1], 1.5f);
}

}  // namespace
}  // namespace qim::vantrel_overlay::window
