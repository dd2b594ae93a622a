/*
 * Opens the calendar dialog body in a test overlay and checks what it shows, how focus moves
 * through it and what its edits report. The fixture records the body's callbacks in plain vectors
 * and keeps the watch handed to the hook maker, so a test drives a widget and then compares the
 * records. Each test, or each loop pass in the first one, builds its own fixture, so no edits
 * carry over. The tests reach widgets through the ids in parts(), which they read after the
 * fixture's constructor has opened the dialog and run one step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "pages/calendar_dialog/calendar_dialog_body.h"
#include "widget_adapters/colour_field/colour_dialog.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/timing.h"
#include "vantrel_overlay/dialog/tests/dialog_fixture.h"
#include "vantrel_widgets/vantrelColourPicker/vantrel_colour_picker.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
#include "vantrel_widgets/vantrelTabView/vantrel_tab_view.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::calendar_dialog {
namespace {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace rt = qim::vantrel_overlay::runtime;
namespace dlg = qim::vantrel_overlay::dialog;
using languages::ui_text;

struct OpenCalendarDialog : qim::vantrel_overlay::dialog::testing::DialogFixture {
  // Borrowed from the base fixture, which is constructed before this member and destroyed after
  // it.
  VantrelController* c = controller.get();
  vw::FieldBinding colour;
  std::shared_ptr<colour_field::FormColourState> form = std::make_shared<colour_field::FormColourState>();
  std::vector<std::pair<CalendarSwitch, bool>> switched;
  std::vector<std::string> names;
  std::optional<CalendarColourWatch> watch;
  std::shared_ptr<CalendarDialogBody> body;

  // The colour binding gets its text and revision before the body is made from it, and the dialog
  // opens last. The revision is set to 3 by hand, so a test can tell a value that was passed
  // through from a fresh counter.
  explicit OpenCalendarDialog(std::optional<std::string> owner) {
    colour.text->replace("#1F7A8C");
    *colour.revision = 3;
    // The five flags follow the order of the switches on the Settings tab: the first is the
    // primary switch, the last is the one for editing or deleting.
    CalendarFormValues values{"Work", "Meetings", std::move(owner), {true, false, true, false, false}};
    // The middle action stays empty, so edits of the description are not recorded here.
    CalendarFormActions actions{[this](const std::string& n) { names.push_back(n); }, {},
                                [this](CalendarSwitch s, bool v) { switched.emplace_back(s, v); }};
    // Stands in for the form's hook maker: it keeps the watch for the tests and returns an empty
    // hook, so the colour button is not replaced in these tests.
    body = std::make_shared<CalendarDialogBody>(values, colour, form, actions, [this](const CalendarColourWatch& w) {
      watch = w;
      return dlg::DialogBodyHook{};
    });
    dlg::DialogContent content;
    content.body = std::shared_ptr<dlg::DialogBodyBuilder>(body);
    dlg::overlay_open_dialog(overlays, dlg::application_dialog_spec(), std::move(content));
    step();
  }
};

TEST(CalendarDialogBody, DetailsShowTheOwnerOnlyForAnExistingCalendar) {
  // Both cases run through the same checks, and the trace tells which one failed.
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing);
    OpenCalendarDialog d(existing ? std::optional<std::string>("Ada") : std::nullopt);
    const CalendarDialogParts& p = d.body->parts();
    std::vector<WidgetId> expected{p.name, p.colour, p.description};
    EXPECT_EQ(p.owner.has_value(), existing);
    if (existing) {
      // The owner goes in front of the editable fields. With "Ada" the first page must hold owner,
      // name, colour, description; without an owner only the last three.
      expected.insert(expected.begin(), *p.owner);
      const auto owner_children = vc::controller_children_of(*d.c, *p.owner);
      ASSERT_EQ(owner_children.size(), 1u);
      EXPECT_EQ(vc::controller_widget_as<vw::vantrel_text::VantrelText>(*d.c, owner_children[0])->text,
                ui_text(texts::calendar_form::owner) + ": Ada");
    }
    // Compares the whole child list, so an extra widget or a changed order fails as well as a
    // missing one.
    EXPECT_EQ(vc::controller_children_of(*d.c, p.pages[0]), expected);
    const auto* name = vc::controller_widget_as<vw::vantrel_text_input::VantrelTextInput>(*d.c, p.name);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, "Work");
    EXPECT_EQ(vc::controller_widget_as<vw::vantrel_text_input::VantrelTextInput>(*d.c, p.description)->text, "Meetings");
  }
}

TEST(CalendarDialogBody, TabVisitsTheShownTabsFieldsAndTheStrip) {
  OpenCalendarDialog d(std::nullopt);
  const CalendarDialogParts& p = d.body->parts();
  // Presses Tab the given number of times and notes the focus after each press. Focus on nothing
  // is noted as 0, which then shows up as a mismatch in the list.
  const auto tab_round = [&](std::size_t presses) {
    std::vector<WidgetId> visited;
    for (std::size_t i = 0; i < presses; ++i) {
      rt::overlay_route_input(d.overlays, *d.c, rt::OverlayKey::Next);
      visited.push_back(d.c->focused.value_or(0));
    }
    return visited;
  };
  // The name field holds the focus as the dialog opens; Tab goes on from
  // there, passes over the Settings tab's switches, and comes round to it.
  EXPECT_EQ(d.c->focused, std::optional<WidgetId>(p.name));
  EXPECT_EQ(tab_round(4), (std::vector<WidgetId>{p.colour, p.description, p.tabs, p.name}));
  // The strip chooses Settings by keys; then the switches are the stops.
  ASSERT_TRUE(vc::controller_focus_widget(*d.c, p.tabs));
  // Moves the strip from its first tab to the second, hence the selected index 1 below.
  ASSERT_TRUE(vc::controller_key_action(*d.c, vw::KeyAction::Right));
  EXPECT_EQ(vc::controller_widget_as<vw::vantrel_tab_view::VantrelTabView>(*d.c, p.tabs)->selected(), 1u);
  // The slide runs on the clock: frames until the details have gone.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The deadline of five seconds ends the loop if the slide never finishes, so the test then goes
  // on to its checks instead of hanging.
  while (vc::controller_in_view(*d.c, p.name) && std::chrono::steady_clock::now() < until) {
    vc::controller_advance_animations(*d.c, std::chrono::steady_clock::now());
    vc::controller_ensure_layout(*d.c);
    d.step();
  }
  // Focus is still on the strip, so the first press must land on the first switch and the press
  // after the last switch must come back to the strip.
  std::vector<WidgetId> expected(p.switches.begin(), p.switches.end());
  expected.push_back(p.tabs);
  EXPECT_EQ(tab_round(expected.size()), expected);
}

TEST(CalendarDialogBody, EditsReachTheFormAndSwitchesStartAtIt) {
  OpenCalendarDialog d(std::nullopt);
  const CalendarDialogParts& p = d.body->parts();
  auto* name = vc::controller_widget_as<vw::vantrel_text_input::VantrelTextInput>(*d.c, p.name);
  name->set_focused(true);
  // The typed text joins the end of the existing value: "Work" and " plan" give "Work plan",
  // reported once.
  ASSERT_TRUE(name->text_input(" plan"));
  EXPECT_EQ(d.names, (std::vector<std::string>{"Work plan"}));

  const std::array<bool, kCalendarSwitchCount> initial{true, false, true, false, false};
  for (std::size_t i = 0; i < kCalendarSwitchCount; ++i) {
    const auto* s = vc::controller_widget_as<vw::vantrel_input_button::VantrelInputButton>(*d.c, p.switches[i]);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, vw::vantrel_input_button::InputKind::Toggle);
    EXPECT_EQ(*s->toggle.value, initial[i]);
  }
  EXPECT_EQ(
      vc::controller_widget_as<vw::vantrel_input_button::VantrelInputButton>(*d.c, p.switches[4])->binding.text->get(),
      ui_text(texts::calendar_form::allow_editing_or_deleting));
  // Flipping the first switch reports its new value.
  auto* primary = vc::controller_widget_as<vw::vantrel_input_button::VantrelInputButton>(*d.c, p.switches[0]);
  // The tap lies at the corner of a one by one rectangle, so it counts as inside without any real
  // layout. The switch starts as true, so the report must carry false.
  ASSERT_TRUE(primary->tap(0, 0, vw::Rect{0, 0, 1, 1}, vw::LayoutContext{800, 600, 1}));
  EXPECT_EQ(d.switched, (std::vector<std::pair<CalendarSwitch, bool>>{{CalendarSwitch::Primary, false}}));
}

TEST(CalendarDialogBody, TheColourFieldOpensItsDialogAndTheHookWatchesIt) {
  OpenCalendarDialog d(std::nullopt);
  const CalendarDialogParts& p = d.body->parts();
  // The later checks read through the optional, so a hook maker that was not called must stop the
  // test here.
  ASSERT_TRUE(d.watch);
  EXPECT_EQ(d.watch->revision_seen, 3u);
  EXPECT_EQ(d.watch->colour_field, p.colour);
  EXPECT_EQ(d.watch->colour.text, d.colour.text);
  EXPECT_EQ(d.watch->form, d.form);

  // The top left corner of the field's laid out bounds serves as the tap position.
  const vw::Rect r = *vc::controller_widget_bounds(*d.c, p.colour);
  ASSERT_TRUE(vc::controller_tap_widget(*d.c, p.colour, {r.x, r.y}));
  d.step();
  // Two entries are the calendar dialog and the colour dialog on top of it.
  ASSERT_EQ(d.overlays.runtime->entries.size(), 2u);
  vw::vantrel_colour_picker::VantrelColourPicker* picker = nullptr;
  // The test has no id for the picker, so it is found by type among the widgets of the top dialog.
  for (WidgetId id : d.top_widgets()) {
    if (auto* w = vc::controller_widget_as<vw::vantrel_colour_picker::VantrelColourPicker>(*d.c, id)) picker = w;
  }
  ASSERT_NE(picker, nullptr);
  // Hue 0 with full saturation and value is pure red, which must arrive as "#FF0000" in both the
  // field's text and the form. The one change takes the revision from 3 to 4.
  ASSERT_TRUE(picker->set_hsv(0.0f, 1.0f, 1.0f));
  EXPECT_EQ(d.colour.text->get(), "#FF0000");
  EXPECT_EQ(*d.colour.revision, 4u);
  // The form's colour is read under its own mutex, the same rule the form code follows when it
  // writes the colour.
  const std::lock_guard lock(d.form->mutex);
  EXPECT_EQ(d.form->colour, "#FF0000");
}

}  // namespace
}  // namespace qim_app_shared::pages::calendar_dialog
