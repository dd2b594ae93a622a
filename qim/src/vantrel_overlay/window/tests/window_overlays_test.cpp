/*
 * Exercises the text selection menu from the window's side: a focused text widget reports a
 * selection, open() asks for a menu and builds one frame, and the tests then inspect or tap the
 * mounted entry. The selection ends through an item or through lost focus, and both show as an
 * empty entry list after one more frame. Sizes mix normalised units, where the window spans 2,
 * with logical pixels, so the checks convert by half the window's width or height.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_overlay/window/window_overlays.h"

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
  // Records the command bytes in the order they arrive, so a test can tell both which command ran
  // and how often.
  std::vector<std::uint8_t> commands;
  vantrel_widgets::WidgetTypeId type_id() const override { return kTypeId; }
  vantrel_widgets::WidgetClass widget_class() const override { return vantrel_widgets::WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(vantrel_widgets::DisplayList&, const Rect&, const vantrel_widgets::LayoutContext&) override {}
  bool is_focusable() const override { return true; }
  // Reports a selection at all times, so in these tests it cannot end by disappearing from the
  // widget. The bounds are the widget's whole rectangle, which makes the expected menu position
  // easy to work out.
  std::optional<vantrel_widgets::SelectionInfo> selection_info(const Rect& local,
                                                               const vantrel_widgets::LayoutContext&) const override {
    vantrel_widgets::SelectionInfo info;
    info.has_selection = true;
    info.bounds = local;
    return info;
  }
  bool text_command(std::uint8_t command) override {
    commands.push_back(command);
    return true;
  }
};

struct SelectionFixture {
  explicit SelectionFixture(float width) : controller(vc::controller_new({width, 400, 1})) {
    text = vc::controller_insert_widget(*controller, std::nullopt, Rect{0, -0.5f, 1.0f, 0.1f}, {},
                                        std::make_unique<SelectedText>());
    // The overlay step drops a selection whose widget is not focused, so without this the menu
    // would not stay open.
    vc::controller_focus_widget(*controller, text);
  }
  std::unique_ptr<VantrelController> controller;
  WindowOverlays overlays{runtime::overlay_runtime_new()};
  WidgetId text = 0;

  void open() {
    SelectionMenuPlan plan;
    for (auto [label, kind] : {std::pair{"Copy", SelectionMenuKind::Copy}, {"Cut", SelectionMenuKind::Cut},
                               {"Paste", SelectionMenuKind::Paste}, {"Select All", SelectionMenuKind::SelectAll}}) {
      plan.items.push_back({label, kind});
    }
    // The info is dereferenced unchecked, which relies on the text widget always reporting a
    // selection.
    overlays.open_text_selection_menu(text, *vc::controller_text_selection_info(*controller, text), plan);
    // The call above only asks for the menu; its entry and widgets can be inspected after this
    // frame.
    overlays.build_frame(*controller);
  }
  const std::vector<runtime::OverlayEntry>& entries() const { return overlays.handle().runtime->entries; }
};

TEST(SelectionMenu, OpensAboveTheSelectionInsideTheWindowMargins) {
  // The narrow window forces the width limit: four items at the 48 pixel minimum need 192, but 200
  // less two margins of 8 leaves 184.
  for (float width : {1000.0f, 200.0f}) {
    SCOPED_TRACE(width);
    SelectionFixture f(width);
    f.open();
    ASSERT_EQ(f.entries().size(), 1u);
    const Rect root = *vc::controller_widget_bounds(*f.controller, f.entries()[0].root);
    const float logical_width = root.width * width / 2;
    EXPECT_LE(logical_width, width - 16 + 1e-3f);
    // A margin of 8 pixels is 16 / width in normalised units, for example 0.08 at width 200.
    EXPECT_GE(root.min_x(), -1.0f + 16.0f / width - 1e-5f);
    // The window is 400 high, so one normalised unit is 200 pixels and the menu must be 48 high.
    EXPECT_NEAR(root.height * 200, 48, 1e-3f);
    // Above the selection (y up): the menu's bottom is 8 px over its top edge.
    EXPECT_NEAR(root.min_y(), -0.45f + 8.0f / 200, 1e-5f);
  }
}

TEST(SelectionMenu, AnItemRunsItsCommandAndEndsTheSelection) {
  SelectionFixture f(1000);
  f.open();
  // Children follow the order of the plan, and Copy was added first.
  const WidgetId copy = vc::controller_children_of(*f.controller, f.entries()[0].content).at(0);
  const Rect b = *vc::controller_widget_bounds(*f.controller, copy);
  EXPECT_TRUE(vc::controller_tap_widget(*f.controller, copy, {b.x, b.y}));
  f.overlays.build_frame(*f.controller);
  EXPECT_TRUE(f.entries().empty());
  auto* text = vc::controller_widget_as<SelectedText>(*f.controller, f.text);
  // Exactly one byte is expected, so a tap that ran the command twice would fail here.
  EXPECT_EQ(text->commands, std::vector<std::uint8_t>{static_cast<std::uint8_t>(SelectionMenuKind::Copy)});
}

TEST(SelectionMenu, MovingFocusAwayClosesTheMenuAtTheNextStep) {
  SelectionFixture f(1000);
  f.open();
  ASSERT_EQ(f.entries().size(), 1u);
  // The widget goes on reporting its selection, so lost focus alone must end it. A single frame
  // has to notice this and also remove the menu.
  vc::controller_clear_focus(*f.controller);
  f.overlays.build_frame(*f.controller);
  EXPECT_TRUE(f.entries().empty());
}

TEST(SelectionMenu, ItemWidthsHaveAFloorAndDoNotDependOnScale) {
  const std::vector<std::string> labels{"", "Select All"};
  const std::vector<float> at1 = selection_menu_item_widths(labels, 1.0f);
  const std::vector<float> at2 = selection_menu_item_widths(labels, 2.0f);
  // An empty label has no text to measure, so it gets exactly the minimum width of 48.
  EXPECT_EQ(at1[0], 48.0f);
  EXPECT_GT(at1[1], 48.0f);
  // Widths are logical, so doubling the scale must not double them; the tolerance allows for small
  // differences in measuring the text.
  EXPECT_NEAR(at1[1], at2[1], 1.5f);
}

}  // namespace
}  // namespace qim::vantrel_overlay::window
