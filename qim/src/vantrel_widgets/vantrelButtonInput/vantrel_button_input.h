#pragma once
// A collapsible input: closed, only a button shows; opening grows a text input
// out of the button's slot to the whole width, closing shrinks it back. The
// widget draws nothing itself; it only places its two children. The owner
// keeps a handle and calls button_input_sync every frame so focus and the
// field's text follow the open state.

#include <functional>
#include <memory>
#include <optional>

#include "vantrel_widgets/vantrelButtonInput/button_input_state.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_controller {
class VantrelController;
}

namespace qim::vantrel_widgets::vantrel_button_input {

using OpenCallback = std::function<void(bool)>;

class VantrelButtonInput final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_button_input::VantrelButtonInput";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  explicit VantrelButtonInput(ButtonInputState initial = {});

  std::optional<WidgetId> pinned;     // the button, shown while closed
  std::optional<WidgetId> expanding;  // the text input, shown while open or moving
  std::shared_ptr<ButtonInputState> state;
  std::shared_ptr<OpenCallback> on_open = std::make_shared<OpenCallback>();

  /// The actions the owner attaches to its controls; each does nothing when the
  /// input already is in that state and otherwise asks for a frame.
  std::function<void()> open_action() const;
  std::function<void()> close_action() const;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  bool is_layout_container() const override { return true; }
  ViewportChange relayout_on_viewport_change() const override { return {false, true, true}; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  bool is_animating() const override { return state->animating(); }
  void advance_animation(Instant now, const LayoutContext& ctx) override;
  bool animation_affects_layout() const override { return true; }
  std::optional<std::vector<ChildPlacement>> arrange_children(const Rect& local,
                                                              const std::vector<ChildLayout>& children,
                                                              const LayoutContext& ctx) override;
  std::optional<float> preferred_height() const override;
  bool take_animation_request() override;
  bool take_redraw_request() override;
};

/// What the owner keeps to synchronise the widget with its controller.
struct ButtonInputHandle {
  std::shared_ptr<ButtonInputState> state;
  std::shared_ptr<bool> applied_open = std::make_shared<bool>(false);
  WidgetId button_input = 0;
  WidgetId text_input = 0;
};

/// Passes a requested redraw to the controller, and after an open or close
/// moves focus to or away from the text input; closing empties it.
void button_input_sync(const ButtonInputHandle& handle, vantrel_controller::VantrelController& controller);

}  // namespace qim::vantrel_widgets::vantrel_button_input
