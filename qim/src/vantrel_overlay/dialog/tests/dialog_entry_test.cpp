/*
 * Runs whole dialogs in an 800 x 600 window and checks their layout, buttons, closing and keyboard
 * order. The tests open a dialog, step one frame so that its widgets exist, and then look the
 * parts up by position: title, body, then the buttons in the order given. Input goes in as taps on
 * the controller or as keys routed through the overlay runtime. A closed dialog is reported as not
 * open, and its entry leaves the list when a later frame is built.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_overlay/dialog/tests/dialog_fixture.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_controller/layout.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_overlay::dialog {
namespace {

namespace vc = vantrel_controller;
using vantrel_widgets::vantrel_button::VantrelButton;
constexpr std::array<float, 2> kWindow{800, 600};

using testing::DialogFixture;

// The shared dialog of these tests. Cancel and Delete close it, Keep does not, and Delete is the
// default. The actions append their label to `pressed`, which must therefore outlive the dialog.
DialogContent three_buttons(std::vector<std::string>* pressed) {
  DialogContent content;
  content.title = "Delete this event?";
  content.has_title = true;
  content.body = std::string("It will be removed from every calendar.");
  content.has_buttons = true;
  content.explicit_size = std::array<float, 2>{440, 0};
  content.max_size.reset();
  content.padding = runtime::Insets{20, 20, 20, 20};
  for (const char* label : {"Cancel", "Keep", "Delete"}) {
    DialogButton b;
    b.label = label;
    b.closes = std::string(label) != "Keep";
    b.is_default = std::string(label) == "Delete";
    // The label is captured as a plain pointer, which stays valid because it points at a string
    // literal.
    b.action = [pressed, label](OverlayHandle&, OverlayId, WidgetId) { pressed->push_back(label); };
    content.buttons.push_back(std::move(b));
  }
  return content;
}

TEST(DialogEntry, ThreeButtonsShareTheRowRightAligned) {
  DialogFixture f;
  std::vector<std::string> pressed;
  overlay_open_dialog(f.overlays, application_dialog_spec(), three_buttons(&pressed));
  f.step();
  const std::vector<WidgetId> parts = f.parts();
  ASSERT_EQ(parts.size(), 5u);
  const runtime::LogicalRect root = runtime::from_normalised(vc::controller_entry(*f.controller, f.entry().root)->assigned_rect, kWindow);
  EXPECT_NEAR(root.width, 440, 1e-3f);
  float right = 200;  // the inner area is 400 wide, centred on the content host
  // Goes from the last button leftwards. Two gaps of 12 leave 400 - 24 = 376, so a button is 376 /
  // 3 = 125.333 wide, and the right edges fall at 200, 62.667 and -74.667. The index stops at 2,
  // the first button, so the unsigned counter never passes zero.
  for (std::size_t i = 4; i >= 2; --i) {
    const runtime::LogicalRect b = f.logical(parts[i]);
    EXPECT_NEAR(b.width, 125.333f, 1e-3f);
    EXPECT_NEAR(b.x + b.width / 2, right, 1e-3f);
    right -= b.width + 12;
  }
  // Title on top, body between title and buttons.
  EXPECT_LT(f.logical(parts[0]).y, f.logical(parts[1]).y);
  EXPECT_LT(f.logical(parts[1]).y, f.logical(parts[2]).y);
}

TEST(DialogEntry, ButtonsRunTheirActionAndCloseWhenAsked) {
  DialogFixture f;
  std::vector<std::string> pressed;
  const OverlayId id = overlay_open_dialog(f.overlays, application_dialog_spec(), three_buttons(&pressed));
  f.step();
  const std::vector<WidgetId> parts = f.parts();
  const auto tap = [&](WidgetId b) {
    // The tap is aimed at the point given by the bounds' own x and y. The dereference needs the
    // button to be laid out, so a frame has to be stepped first.
    const vantrel_widgets::Rect r = *vc::controller_widget_bounds(*f.controller, b);
    return vc::controller_tap_widget(*f.controller, b, {r.x, r.y});
  };
  EXPECT_TRUE(tap(parts[3]));  // Keep: stays open
  f.step();
  EXPECT_TRUE(runtime::overlay_is_open(f.overlays, id));
  // Last moves the keyboard focus to Delete, the final stop, and Activate presses it. The recorded
  // order shows that the tap and the key both reached the buttons' actions.
  EXPECT_TRUE(runtime::overlay_route_input(f.overlays, *f.controller, runtime::OverlayKey::Last));
  EXPECT_TRUE(runtime::overlay_route_input(f.overlays, *f.controller, runtime::OverlayKey::Activate));
  EXPECT_EQ(pressed, (std::vector<std::string>{"Keep", "Delete"}));
  // The dialog counts as closed before another frame is built; its entry is gone after the step
  // that follows.
  EXPECT_FALSE(runtime::overlay_is_open(f.overlays, id));
  f.step();
  EXPECT_TRUE(f.overlays.runtime->entries.empty());
}

TEST(DialogEntry, AClosedGateDisablesClosingButtonsAndHoldsTheDialog) {
  DialogFixture f;
  std::vector<std::string> pressed;
  runtime::OverlaySpec spec = application_dialog_spec();
  // The gate is shared, not copied with the spec, so storing true through this spec later also
  // reaches the dialog that is already open.
  spec.close_gate = std::make_shared<std::atomic<bool>>(false);
  const OverlayId id = overlay_open_dialog(f.overlays, spec, three_buttons(&pressed));
  f.step();
  const std::vector<WidgetId> parts = f.parts();
  // A closed gate disables the buttons that close, such as Cancel. Keep does not close and stays
  // usable.
  EXPECT_FALSE(vc::controller_widget_as<VantrelButton>(*f.controller, parts[2])->enabled);
  EXPECT_TRUE(vc::controller_widget_as<VantrelButton>(*f.controller, parts[3])->enabled);
  runtime::overlay_dismiss_top(f.overlays);
  f.step();
  EXPECT_TRUE(runtime::overlay_is_open(f.overlays, id));
  // The button follows the gate when the next frame is built, hence the step before the check.
  spec.close_gate->store(true);
  f.step();
  EXPECT_TRUE(vc::controller_widget_as<VantrelButton>(*f.controller, parts[2])->enabled);
}

// Asks for a content width during build() and mounts nothing. Returning an empty hook means there
// is no work for it in later frames.
struct AskingBody final : DialogBodyBuilder {
  DialogBodyHook build(OverlayHandle&, VantrelController&, DialogBodyContext& ctx) override {
    ctx.cells->width_request = 260;
    ctx.cells->width_exact = false;
    return {};
  }
};

TEST(DialogEntry, ABodysWidthRequestSetsTheContentWidth) {
  DialogFixture f;
  DialogContent content;
  content.body = std::shared_ptr<DialogBodyBuilder>(std::make_shared<AskingBody>());
  content.padding = runtime::Insets{20, 20, 20, 20};
  // With a minimum set, a dialog could come out wider than the 260 requested plus 40 of padding,
  // and the 300 checked below would not show the request.
  content.min_size.reset();
  overlay_open_dialog(f.overlays, application_dialog_spec(), content);
  f.step();
  const runtime::LogicalRect root = runtime::from_normalised(vc::controller_entry(*f.controller, f.entry().root)->assigned_rect, kWindow);
  EXPECT_NEAR(root.width, 300, 1e-3f);
  EXPECT_GE(root.height, 14.0f + 40.0f);  // the builder body's minimum height plus padding
}

// A message shows whole: its line breaks are kept and a long line wraps at
// the dialog's width (on one line it was cut to its first line).
TEST(DialogEntry, AMessageShowsEveryLineAndWrapsAtTheDialogsWidth) {
  DialogFixture f;
  DialogContent content;
  content.title = "Not completed";
  content.has_title = true;
  const std::string message =
      "Action: Delete this and following events\nCalendar: Work\n\nTry again to finish saving, or stop this "
      "attempt and review the event in the other calendar where it was changed meanwhile.";
  content.body = message;
  content.message_size = 14;
  content.message_min_height = 20;
  overlay_open_dialog(f.overlays, application_dialog_spec(), content);
  f.step();
  // Bounds and wrapping depend on the finished layout, so it is brought up to date before they are
  // read.
  vc::controller_ensure_layout(*f.controller);
  const runtime::WidgetId body = f.parts().at(1);
  const auto* text = vc::controller_widget_as<vantrel_widgets::vantrel_text::VantrelText>(*f.controller, body);
  ASSERT_TRUE(text);
  const auto bounds = vc::controller_widget_bounds(*f.controller, body);
  ASSERT_TRUE(bounds);
  // Equality with the whole message shows that nothing was cut off or replaced. The three line
  // breaks alone make four lines, so a height above four lines, 81.2, also proves that the long
  // last one wrapped.
  EXPECT_EQ(text->shown_text(*bounds, f.controller->viewport), message);
  // Five lines or more at 1.45 x 14 px each.
  EXPECT_GT(runtime::from_normalised(*bounds, kWindow).height, 4 * 1.45f * 14);
}

// A body that mounts two fields without naming them as keyboard stops, as
// most forms do, or, `named`, lists them as its stops.
struct FieldsBody final : DialogBodyBuilder {
  FieldsBody(std::vector<WidgetId>* fields, bool named) : fields(fields), named(named) {}
  DialogBodyHook build(OverlayHandle&, VantrelController& c, DialogBodyContext& ctx) override {
    for (const char* label : {"Title", "Location"}) {
      vc::LayoutProps row;
      // Equal limits pin the field at 40 high.
      row.min_height = row.max_height = 40;
      fields->push_back(vc::controller_insert_child(c, ctx.content_host, {}, row, std::make_unique<VantrelButton>(label)));
    }
    // Copied after the loop, so that the list holds both fields in the order they were mounted.
    if (named) ctx.navigation = *fields;
    return {};
  }
  // Owned by the test; the ids are written here when the frame runs build().
  std::vector<WidgetId>* fields;
  bool named;
};

// The stops form a ring: first field, second field, Cancel, Keep, Delete. It must be the same
// whether the body names its fields or leaves them to be found, and a move must start from the
// widget that has the focus now, even if a click put it there.
TEST(DialogEntry, TabWalksTheBodysFieldsBeforeTheButtonsFromWhereAClickFocused) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named stops" : "no stops named");
    DialogFixture f;
    std::vector<std::string> pressed;
    std::vector<WidgetId> fields;
    DialogContent content = three_buttons(&pressed);
    content.body = std::shared_ptr<DialogBodyBuilder>(std::make_shared<FieldsBody>(&fields, named));
    overlay_open_dialog(f.overlays, application_dialog_spec(), content);
    f.step();
    ASSERT_EQ(fields.size(), 2u);
    const std::vector<WidgetId> parts = f.parts();  // title, body, Cancel, Keep, Delete
    // Routes one key, expects the overlay to take it, and returns the widget focused afterwards,
    // or 0 when there is none.
    const auto key = [&](runtime::OverlayKey k) -> WidgetId {
      EXPECT_TRUE(runtime::overlay_route_input(f.overlays, *f.controller, k));
      return f.controller->focused.value_or(0);
    };
    // A click put the caret in the first field; Tab goes on to the second, not
    // to Cancel, where a typed space would have pressed it.
    vc::controller_focus_widget(*f.controller, fields[0]);
    EXPECT_EQ(key(runtime::OverlayKey::Next), fields[1]);
    EXPECT_EQ(key(runtime::OverlayKey::Next), parts[2]);
    EXPECT_EQ(key(runtime::OverlayKey::Previous), fields[1]);
    EXPECT_EQ(key(runtime::OverlayKey::Previous), fields[0]);
    EXPECT_EQ(key(runtime::OverlayKey::Previous), parts[4]);  // wraps to the last button
    // A click into the second field, and Shift+Tab goes back from there.
    vc::controller_focus_widget(*f.controller, fields[1]);
    EXPECT_EQ(key(runtime::OverlayKey::Previous), fields[0]);
    // Moving the focus past the buttons must not run their actions.
    EXPECT_TRUE(pressed.empty());
  }
}

// Dismissals go through the owner's check and buttons bypass it. The counter tells the two apart:
// it reaches 3 after two refused dismissals and one allowed, and a press on Cancel leaves it
// there.
TEST(DialogEntry, EscapeAndABarrierTapAskTheOwnerButButtonsDoNot) {
  DialogFixture f;
  std::vector<std::string> pressed;
  int asked = 0;
  bool allow = false;
  runtime::OverlaySpec spec = application_dialog_spec();
  spec.dismiss_on_barrier_tap = true;
  // Captures the locals by reference, so the answer can be switched from refusing to allowing
  // while the dialog is open. Both must outlive the dialog.
  spec.dismiss_check = [&](OverlayHandle&) {
    ++asked;
    return allow;
  };
  OverlayId id = overlay_open_dialog(f.overlays, spec, three_buttons(&pressed));
  f.step();
  runtime::overlay_dismiss_top(f.overlays);
  f.step();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(runtime::overlay_is_open(f.overlays, id));
  ASSERT_TRUE(f.entry().barrier);
  EXPECT_TRUE(vc::controller_tap_widget(*f.controller, *f.entry().barrier, {-0.95f, 0.95f}));  // beside the dialog
  f.step();
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(runtime::overlay_is_open(f.overlays, id));

  allow = true;
  runtime::overlay_dismiss_top(f.overlays);
  f.step();
  f.step();
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(runtime::overlay_is_open(f.overlays, id));

  id = overlay_open_dialog(f.overlays, spec, three_buttons(&pressed));
  f.step();
  // True shows that the button was found and took the tap. press() also steps a frame, so none is
  // needed here.
  EXPECT_TRUE(f.press("Cancel"));
  EXPECT_FALSE(runtime::overlay_is_open(f.overlays, id));
  // This is the check that matters for the button: `allow` is still true, so the dialog would have
  // closed even if the owner had been asked.
  EXPECT_EQ(asked, 3);
}

}  // namespace
}  // namespace qim::vantrel_overlay::dialog
