/*
 * Ties a shared ButtonInputState to the controller's animation, layout and redraw hooks. The open
 * and close actions change that state and ask for a frame; advance_animation then moves the
 * openness, and arrange_children places the button or the field from it. Focus and text are left
 * to button_input_sync, which compares the logical state with the last one applied and passes on
 * the difference.
 */
#include "vantrel_widgets/vantrelButtonInput/vantrel_button_input.h"

#include <algorithm>
#include <utility>

#include "platform/events/runtime_event_proxy.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButtonInput/button_input_arrange.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_button_input {
namespace {

// The action holds shared pointers, not the widget, so it still works after the widget is gone,
// and a callback put into *on_open later is the one called.
std::function<void()> toggle_action(const std::shared_ptr<ButtonInputState>& state,
                                    const std::shared_ptr<OpenCallback>& on_open, bool open) {
  return [state, on_open, open] {
    if (!state->set_expanded(open)) return;
    if (*on_open) (*on_open)(open);
    vantrel_app::runtime_request_frame();
  };
}

}  // namespace

VantrelButtonInput::VantrelButtonInput(ButtonInputState initial)
    : state(std::make_shared<ButtonInputState>(std::move(initial))) {}

std::function<void()> VantrelButtonInput::open_action() const { return toggle_action(state, on_open, true); }
std::function<void()> VantrelButtonInput::close_action() const { return toggle_action(state, on_open, false); }

void VantrelButtonInput::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  (void)local, (void)ctx;
  out = DisplayList{};
}

void VantrelButtonInput::advance_animation(Instant now, const LayoutContext& ctx) {
  (void)ctx;
  state->advance(now);
}

std::optional<std::vector<ChildPlacement>> VantrelButtonInput::arrange_children(
    const Rect& local, const std::vector<ChildLayout>& children, const LayoutContext& ctx) {
  return arrange_button_input(*state, pinned, expanding, local, children, ctx);
}

std::optional<float> VantrelButtonInput::preferred_height() const {
  return std::max(vantrel_theme::theme().input_height, 1.0f);
}

bool VantrelButtonInput::take_animation_request() { return std::exchange(state->relayout_requested, false); }
// Reading clears the flag, so a request is passed on once; button_input_sync clears the same flag,
// so whichever asks first gets it.
bool VantrelButtonInput::take_redraw_request() { return std::exchange(state->redraw_requested, false); }

void button_input_sync(const ButtonInputHandle& handle, vantrel_controller::VantrelController& controller) {
  using namespace vantrel_controller;
  if (std::exchange(handle.state->redraw_requested, false)) {
    controller_mark_dirty(controller, handle.button_input);
    vantrel_app::runtime_request_frame();
  }
  const bool open = handle.state->expanded;
  // Opened and closed again between two syncs, the state equals the applied one, and focus and
  // text stay as they are. applied_open is shared, so copies of the handle agree on it.
  if (open == *handle.applied_open) return;
  *handle.applied_open = open;
  // Opening or closing can change which child is shown, so layout is settled before focus moves.
  controller_ensure_layout_if_dirty(controller);
  controller_set_focused(controller, handle.text_input, open);
  if (open) return;
  using vantrel_text_input::VantrelTextInput;
  if (auto* input = controller_widget_as<VantrelTextInput>(controller, handle.text_input)) {
    input->set_text(std::string());
    controller_invalidate(controller, handle.text_input);
  }
}

}  // namespace qim::vantrel_widgets::vantrel_button_input
