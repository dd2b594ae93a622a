#pragma once
// The overlay runtime of one window, as the window's event handler drives it:
// the overlay step, key routing, Escape, the long-press selection menu and
// the hover hint.

#include "vantrel_app/runtime/overlay_port.h"
#include "vantrel_overlay/hover_hint/hover_hint.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim::vantrel_overlay::window {

class WindowOverlays final : public vantrel_app::runtime::OverlayHandle {
 public:
  explicit WindowOverlays(runtime::OverlayHandle handle) : m_handle(std::move(handle)), m_hint(m_handle) {}
  ~WindowOverlays() override { runtime::overlay_runtime_release(m_handle); }

  /// The shared handle pages and dialogs clone.
  const runtime::OverlayHandle& handle() const { return m_handle; }

  void build_frame(vantrel_controller::VantrelController& controller) override;
  bool has_pending_work() override;
  bool blocks_page_input() override;
  bool route_input(vantrel_controller::VantrelController& controller,
                   vantrel_app::runtime::OverlayNavigation step) override;
  void dismiss_top() override;
  std::vector<float> measure_menu_labels(const std::vector<std::string>& labels, float scale) override;
  void open_text_selection_menu(std::uint64_t widget, const vantrel_widgets::SelectionInfo& selection,
                                const vantrel_app::runtime::SelectionMenuPlan& plan) override;
  void hover_hint_moved(vantrel_controller::VantrelController& controller, hover_hint::Instant now) override {
    m_hint.pointer_moved(controller, now);
  }
  void hover_hint_dismiss(bool left) override {
    if (left) {
      m_hint.pointer_left();
    } else {
      m_hint.dismiss();
    }
  }
  std::optional<hover_hint::Instant> hover_hint_step(vantrel_controller::VantrelController& controller,
                                                     hover_hint::Instant now) override {
    return m_hint.step(controller, now);
  }

 private:
  runtime::OverlayHandle m_handle;
  hover_hint::HoverHint m_hint;
};

/// Width of each selection-menu item: the label at 15 px plus 28, at least 48 (logical px).
std::vector<float> selection_menu_item_widths(const std::vector<std::string>& labels, float scale);

}  // namespace qim::vantrel_overlay::window
