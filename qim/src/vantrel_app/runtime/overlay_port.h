#pragma once
// The window's overlay runtime (menus, dialogs, pickers) as the handler uses
// it. A window may have none: then nothing is pending, nothing blocks input
// and no navigation key is consumed.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_app/runtime/text_selection_menu.h"

namespace qim::vantrel_controller {
class VantrelController;
}
namespace qim::vantrel_widgets {
struct SelectionInfo;
}

namespace qim::vantrel_app::runtime {

/// Navigation steps offered to open overlays.
enum class OverlayNavigation : std::uint8_t {
  Previous = 0, Next = 1, Left = 3, Right = 4, First = 5, Last = 6, Activate = 7, ActivateDefault = 8,
};

class OverlayHandle {
 public:
  virtual ~OverlayHandle() = default;
  /// Applies queued commands and builds the open entries into the controller.
  virtual void build_frame(vantrel_controller::VantrelController& controller) = 0;
  virtual bool has_pending_work() = 0;
  virtual bool blocks_page_input() = 0;
  /// True when an open entry consumed the step.
  virtual bool route_input(vantrel_controller::VantrelController& controller, OverlayNavigation step) = 0;
  virtual void dismiss_top() = 0;
  /// Widths of menu labels at `scale`, in order; none when the overlays cannot
  /// measure text (every item then counts as fitting).
  virtual std::vector<float> measure_menu_labels(const std::vector<std::string>& labels, float scale) {
    (void)labels, (void)scale;
    return {};
  }
  /// Opens the text-selection menu of `widget` (closing a previous one), placed
  /// from its selection geometry. Overlays without menus ignore it.
  virtual void open_text_selection_menu(std::uint64_t widget, const vantrel_widgets::SelectionInfo& selection,
                                        const SelectionMenuPlan& plan) {
    (void)widget, (void)selection, (void)plan;
  }

  // The hover hint of the control under the pointer. Overlays without one ignore these.
  /// The pointer moved, after the controller took the move.
  virtual void hover_hint_moved(vantrel_controller::VantrelController& controller,
                                std::chrono::steady_clock::time_point now) {
    (void)controller, (void)now;
  }
  /// A button or key was pressed or the wheel turned (`left`: the pointer left the window).
  virtual void hover_hint_dismiss(bool left) { (void)left; }
  /// Opens a hint that is due; answers when the next one is.
  virtual std::optional<std::chrono::steady_clock::time_point> hover_hint_step(
      vantrel_controller::VantrelController& controller, std::chrono::steady_clock::time_point now) {
    (void)controller, (void)now;
    return std::nullopt;
  }
};

}  // namespace qim::vantrel_app::runtime
