/*
 * Tests menus and custom entries on a controller and an overlay runtime: each test opens one
 * entry, steps the overlay to build and place it, then reads rectangles, accessible nodes, focus
 * or drawn boxes back. Opening is given no controller, so nothing is mounted before the first
 * step. Keys go in through overlay_route_input, so the focus trap's rules are covered as well.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/menu/overlay_menu.h"
#include "vantrel_overlay/runtime/focus_trap.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_overlay/menu/menu_divider.h"
#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"

namespace qim::vantrel_overlay::menu {
namespace {

namespace vc = vantrel_controller;
using runtime::OverlayKey;
// Has to match the viewport of the fixture's controller, or logical() converts rectangles back to
// wrong sizes.
constexpr std::array<float, 2> kWindow{800, 600};

// Holds the labels of the chosen actions in the order they ran. The actions keep a pointer to the
// fixture, so it must outlive their use.
struct MenuFixture {
  std::unique_ptr<VantrelController> controller = vc::controller_new({800, 600, 1});
  OverlayHandle overlays = runtime::overlay_runtime_new();
  std::vector<std::string> chosen;

  // Queues a caption, an action that keeps the menu open, a divider and an action that closes it.
  // They become rows 0 to 3, and the keyboard's stops are rows 1 and 3.
  OverlayId open(float width, runtime::SurfaceKind kind = runtime::SurfaceKind::DropdownMenu,
                 std::string accessible_name = {}) {
    OverlayMenu menu;
    menu.row_spacing = 4;
    const auto pick = [this](std::string what) {
      return std::make_shared<std::function<void(OverlayHandle&, OverlayId, WidgetId)>>(
          [this, what](OverlayHandle&, OverlayId, WidgetId) { chosen.push_back(what); });
    };
    menu.items.push_back(MenuLabelItem{"Colour", 20});
    menu.items.push_back(MenuActionItem{.label = "Teal", .height = 40, .action = pick("Teal"), .close_on_select = false});
    menu.items.push_back(MenuSeparator{2});
    menu.items.push_back(MenuActionItem{.label = "Rose", .height = 40, .action = pick("Rose")});
    runtime::OverlaySpec spec;
    spec.surface_kind = kind;
    spec.accessible_name = std::move(accessible_name);
    spec.placement = runtime::Centred{.size = {width, 200}};
    spec.dismissible = true;
    return overlay_open_menu(overlays, spec, std::move(menu));
  }
  void step() { runtime::overlay_build_frame(overlays, *controller); }
  /// The rows sit in the one scrolling child of the menu's content.
  WidgetId scroller() { return vc::controller_children_of(*controller, overlays.runtime->entries.at(0).content).at(0); }
  // Needs a step() after opening, since entries.at(0) throws while there is no entry.
  std::vector<WidgetId> rows() { return vc::controller_children_of(*controller, scroller()); }
  runtime::LogicalRect logical(WidgetId id) {
    return runtime::from_normalised(vc::controller_entry(*controller, id)->assigned_rect, kWindow);
  }
};

TEST(OverlayMenu, RowsStackAtTheirHeightsAndAreAtLeast120Wide) {
  struct Case {
    float width, row_width;
  };
  // 90 lies below the minimum of 120 and is widened; 200 is kept as it is.
  for (const Case& c : {Case{200, 200}, Case{90, 120}}) {
    SCOPED_TRACE(c.width);
    MenuFixture f;
    f.open(c.width);
    f.step();
    const std::vector<WidgetId> rows = f.rows();
    ASSERT_EQ(rows.size(), 4u);
    // Content 200 high starts at -100, and each row pushes the next down by its height plus the
    // spacing: -100 + 24 = -76, -76 + 44 = -32, -32 + 6 = -26.
    const float tops[] = {-100, -76, -32, -26};  // 20 + 4, 40 + 4, 2 + 4
    const float heights[] = {20, 40, 2, 40};
    for (std::size_t i = 0; i < 4; ++i) {
      const runtime::LogicalRect r = f.logical(rows[i]);
      EXPECT_NEAR(r.y - r.height / 2, tops[i], 1e-3f);
      EXPECT_NEAR(r.height, heights[i], 1e-3f);
      EXPECT_NEAR(r.width, c.row_width, 1e-3f);
    }
  }
}

// A screen reader reads a menu, of either kind, under the name its opener
// gives it (say, the button that opened it) and none of its own without
// one; its action rows are menu items named by their labels, its caption
// no item.
TEST(OverlayMenu, AMenuIsReadUnderItsGivenNameItsActionsAsMenuItems) {
  struct Case {
    runtime::SurfaceKind kind;
    const char* name;
    const char* read_as;
  };
  // Both kinds run with and without a name, so a default name added for either one would show.
  const Case cases[] = {{runtime::SurfaceKind::ContextMenu, "More options", "More options"},
                        {runtime::SurfaceKind::DropdownMenu, "Calendar colour", "Calendar colour"},
                        {runtime::SurfaceKind::ContextMenu, "", ""},
                        {runtime::SurfaceKind::DropdownMenu, "", ""}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.name) + " as kind " + std::to_string(int(k.kind)));
    MenuFixture f;
    f.open(200, k.kind, k.name);
    f.step();
    const vantrel_widgets::AccessibleNode menu =
        vc::controller_widget(*f.controller, f.overlays.runtime->entries.at(0).root)->accessible();
    EXPECT_EQ(menu.role, vantrel_widgets::AccessibleRole::Menu);
    EXPECT_EQ(menu.name, k.read_as);
    std::vector<std::string> items;
    for (WidgetId row : f.rows()) {
      const vantrel_widgets::AccessibleNode node = vc::controller_widget(*f.controller, row)->accessible();
      if (node.role == vantrel_widgets::AccessibleRole::MenuItem) items.push_back(node.name);
    }
    // The caption and the divider must add nothing here, which leaves the two action labels in
    // menu order.
    EXPECT_EQ(items, (std::vector<std::string>{"Teal", "Rose"}));
  }
}

TEST(OverlayMenu, ASeparatorDrawsAHairlineAcrossItsRowsMiddleNotABar) {
  MenuFixture f;
  OverlayMenu menu;
  menu.items = {MenuActionItem{.label = "Free/Busy", .height = 44}, MenuSeparator{12},
                MenuActionItem{.label = "Unshare", .height = 44}};
  runtime::OverlaySpec spec;
  spec.placement = runtime::Centred{.size = {184, 120}};
  overlay_open_menu(f.overlays, spec, std::move(menu));
  f.step();
  const WidgetId separator = f.rows().at(1);
  auto* divider = vc::controller_widget_as<MenuDivider>(*f.controller, separator);
  ASSERT_NE(divider, nullptr);
  const vantrel_widgets::LayoutContext ctx{kWindow[0], kWindow[1], 1.0f};
  const vantrel_widgets::Rect row = vc::controller_entry(*f.controller, separator)->assigned_rect;
  vantrel_widgets::DisplayList out;
  divider->render(out, row, ctx);
  ASSERT_EQ(out.boxes.size(), 1u);
  const vantrel_widgets::Rect line = out.boxes[0].rect;
  EXPECT_NEAR(ctx.units_to_px_y(line.height), 1.0f, 1e-3f) << "the whole row is painted: an empty bar";
  EXPECT_NEAR(line.y, row.y, 1e-4f) << "the line is off the row's middle";
  // 16 is the inset of 8 at both ends. Rows are at least 120 wide, so the cap of a quarter of the
  // width is 30 or more and does not apply.
  EXPECT_NEAR(ctx.units_to_px_x(line.width), ctx.units_to_px_x(row.width) - 16.0f, 1e-2f);
}

// Twelve rows of 40 need 480 in a menu 200 high, so the last ones start out below its edge.
TEST(OverlayMenu, RowsLowerThanTheMenuScrollIntoViewAndAreCutAtItsEdge) {
  MenuFixture f;
  OverlayMenu menu;
  for (int i = 0; i < 12; ++i) menu.items.push_back(MenuActionItem{.label = "Row " + std::to_string(i), .height = 40});
  runtime::OverlaySpec spec;
  spec.placement = runtime::Centred{.size = {200, 200}};
  overlay_open_menu(f.overlays, spec, std::move(menu));
  f.step();
  vc::controller_ensure_layout(*f.controller);
  const WidgetId scroller = f.scroller();
  const vantrel_widgets::Rect room = *vc::controller_widget_bounds(*f.controller, scroller);
  EXPECT_NE(vc::controller_entry(*f.controller, scroller)->layout_props.clip_children, 0);
  const WidgetId last = f.rows().back();
  // These bounds have y growing upwards, the reverse of logical px, so a smaller min_y is lower
  // down.
  EXPECT_LT(vc::controller_widget_bounds(*f.controller, last)->min_y(), room.min_y());
  // Scrolls in small steps until one no longer moves; the cap of 100 keeps a scroller that never
  // settles from hanging the test.
  for (int i = 0; i < 100 && vc::controller_scroll_widget(*f.controller, scroller, 0.1f).moved; ++i) {
    vc::controller_ensure_layout(*f.controller);
  }
  vc::controller_ensure_layout(*f.controller);
  // At the end of the scroll the last row's bottom edge meets the scroller's, with no row out of
  // reach and no empty room below.
  EXPECT_NEAR(vc::controller_widget_bounds(*f.controller, last)->min_y(), room.min_y(), 1e-4f);
}

// With nothing current the first Next lands on row 1, the second on row 3, and the third wraps to
// row 1, passing over the caption and the divider.
TEST(OverlayMenu, TabVisitsOnlyActionItemsAndTheyCloseWhenAsked) {
  MenuFixture f;
  const OverlayId id = f.open(200);
  f.step();
  const std::vector<WidgetId> rows = f.rows();
  EXPECT_TRUE(runtime::overlay_route_input(f.overlays, *f.controller, OverlayKey::Next));
  EXPECT_EQ(f.controller->focused, rows[1]);
  EXPECT_TRUE(runtime::overlay_route_input(f.overlays, *f.controller, OverlayKey::Next));
  EXPECT_EQ(f.controller->focused, rows[3]);
  EXPECT_TRUE(runtime::overlay_route_input(f.overlays, *f.controller, OverlayKey::Next));
  EXPECT_EQ(f.controller->focused, rows[1]);
  // Taps Teal, whose close_on_select is false, so the menu stays open for the keys that follow.
  EXPECT_TRUE(runtime::overlay_route_input(f.overlays, *f.controller, OverlayKey::Activate));
  EXPECT_TRUE(runtime::overlay_is_open(f.overlays, id));
  // Last steps backwards from stop 0 and wraps to stop 1, Rose, whose tap also closes the menu.
  EXPECT_TRUE(runtime::overlay_route_input(f.overlays, *f.controller, OverlayKey::Last));
  EXPECT_TRUE(runtime::overlay_route_input(f.overlays, *f.controller, OverlayKey::Activate));
  EXPECT_EQ(f.chosen, (std::vector<std::string>{"Teal", "Rose"}));
  EXPECT_FALSE(runtime::overlay_is_open(f.overlays, id));
}

TEST(OverlayMenu, AMenuOfCaptionsOnlyLetsKeysThrough) {
  MenuFixture f;
  OverlayMenu menu;
  menu.items = {MenuLabelItem{"Nothing here"}, MenuSeparator{}};
  overlay_open_menu(f.overlays, runtime::OverlaySpec{}, std::move(menu));
  f.step();
  // No action rows means no key handler, so the key is reported as unused.
  EXPECT_FALSE(runtime::overlay_route_input(f.overlays, *f.controller, OverlayKey::Next));
}

// Mounts two buttons as key stops. The counter is shared so that the test can read it after giving
// the builder away.
struct TwoStops final : CustomEntryBuilder {
  runtime::EntryFrameHook build(OverlayHandle&, VantrelController& c, EntryBuildContext& ctx) override {
    for (int i = 0; i < 2; ++i) {
      auto button = std::make_unique<vantrel_widgets::vantrel_button::VantrelButton>("Stop");
      ctx.navigation.push_back(vc::controller_insert_child(c, ctx.content, vantrel_widgets::Rect{0, 0, 0.2f, 0.1f}, {},
                                                           std::move(button)));
    }
    // The builder is consumed once built; the hook keeps what it needs.
    return [steps = steps](VantrelController&, const runtime::EntryFrameContext&) { ++*steps; };
  }
  std::shared_ptr<int> steps = std::make_shared<int>(0);
};

TEST(CustomEntry, BuilderStopsBecomeTheKeyOrderAndItsHookRunsEveryStep) {
  MenuFixture f;
  auto builder = std::make_unique<TwoStops>();
  // Taken before the move, which leaves `builder` null.
  const std::shared_ptr<int> steps = builder->steps;
  overlay_open_custom(f.overlays, std::move(builder), runtime::OverlaySpec{});
  f.step();
  f.step();
  // The step that builds the entry runs its hook too, so two steps count 2.
  EXPECT_EQ(*steps, 2);
  // Custom entries refuse Left and Right even when they have stops to move to.
  EXPECT_FALSE(runtime::overlay_route_input(f.overlays, *f.controller, OverlayKey::Left));
  // Nothing is current yet, so going backwards starts from index 0 and wraps to the last stop,
  // index 1.
  EXPECT_TRUE(runtime::overlay_route_input(f.overlays, *f.controller, OverlayKey::Previous));
  // A custom entry's widgets are the content's own children.
  EXPECT_EQ(f.controller->focused, vc::controller_children_of(*f.controller, f.overlays.runtime->entries.at(0).content)[1]);
}

}  // namespace
}  // namespace qim::vantrel_overlay::menu
