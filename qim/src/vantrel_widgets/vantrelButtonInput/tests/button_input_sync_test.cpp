/*
 * Mounts the widget in a controller with two children and checks that button_input_sync carries
 * the open state over to focus and text. The actions only change the shared state and report
 * through on_open; the field follows when sync runs. The test never advances the animation itself,
 * so focus is seen to follow the logical state rather than the openness.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/layout.h"
#include "vantrel_widgets/vantrelButtonInput/vantrel_button_input.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_button_input {
namespace {

using namespace vantrel_controller;
using vantrel_text_input::VantrelTextInput;

struct MountedButtonInput {
  std::unique_ptr<VantrelController> c = controller_new(Viewport{400.0f, 100.0f, 1.0f});
  ButtonInputHandle handle;
  std::function<void()> open, close;
  std::vector<bool> reported;

  // on_open captures this, so the object must stay where it was built.
  MountedButtonInput() {
    auto widget = std::make_unique<VantrelButtonInput>();
    widget->state->collapsed_width = 40.0f;
    *widget->on_open = [this](bool value) { reported.push_back(value); };
    open = widget->open_action();
    close = widget->close_action();
    handle.state = widget->state;
    // Ownership passes to the controller on the next line, yet the child ids can be set only after
    // the children are inserted under the parent's id.
    VantrelButtonInput* raw = widget.get();
    handle.button_input = controller_insert_widget(*c, std::nullopt, Rect{0, 0, 2, 2}, {}, std::move(widget));
    raw->pinned = controller_insert_child(*c, handle.button_input, Rect{}, {}, std::make_unique<VantrelTextInput>());
    handle.text_input =
        controller_insert_child(*c, handle.button_input, Rect{}, {}, std::make_unique<VantrelTextInput>());
    raw->expanding = handle.text_input;
    controller_ensure_layout(*c);
  }
  VantrelTextInput& field() { return *controller_widget_as<VantrelTextInput>(*c, handle.text_input); }
};

TEST(ButtonInputSync, OpeningFocusesAndClosingEmptiesAndUnfocuses) {
  MountedButtonInput m;
  m.open();
  m.open();
  button_input_sync(m.handle, *m.c);
  EXPECT_TRUE(m.field().focused);
  EXPECT_FALSE(m.handle.state->redraw_requested);
  m.field().insert_text("meeting");

  m.close();
  button_input_sync(m.handle, *m.c);
  EXPECT_FALSE(m.field().focused);
  EXPECT_EQ(m.field().text, "");
  EXPECT_EQ(m.field().caret, 0u);
  EXPECT_FALSE(m.field().has_selection());

  m.open();
  button_input_sync(m.handle, *m.c);
  EXPECT_TRUE(m.field().focused);
  EXPECT_EQ(m.field().text, "");
  // Four calls give three reports: the second open found the input already open and reported
  // nothing.
  EXPECT_EQ(m.reported, (std::vector<bool>{true, false, true}));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_button_input
