#pragma once
// A window controller with an overlay runtime, stepped one frame at a time.

#include <memory>
#include <string_view>
#include <vector>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"

namespace qim::vantrel_overlay::dialog::testing {

struct DialogFixture {
  static constexpr std::array<float, 2> kWindow{800, 600};
  std::unique_ptr<runtime::VantrelController> controller = vantrel_controller::controller_new({800, 600, 1});
  runtime::OverlayHandle overlays = runtime::overlay_runtime_new();
  ~DialogFixture() { runtime::overlay_runtime_release(overlays); }
  void step() { runtime::overlay_build_frame(overlays, *controller); }
  const runtime::OverlayEntry& entry() const { return overlays.runtime->entries.at(0); }
  /// The content host's children: title, body, then the buttons.
  std::vector<runtime::WidgetId> parts() { return vantrel_controller::controller_children_of(*controller, entry().content); }
  /// Every widget of the topmost entry; none when nothing is open.
  std::vector<runtime::WidgetId> top_widgets() {
    std::vector<runtime::WidgetId> ids;
    if (!overlays.runtime->entries.empty())
      vantrel_controller::controller_collect_subtree(*controller, overlays.runtime->entries.back().root, ids);
    return ids;
  }
  /// Taps the button labelled `label` in the topmost entry, then steps.
  bool press(std::string_view label) {
    for (runtime::WidgetId id : top_widgets()) {
      auto* b = vantrel_controller::controller_widget_as<vantrel_widgets::vantrel_button::VantrelButton>(*controller, id);
      if (!b || b->label != label) continue;
      const auto r = *vantrel_controller::controller_widget_bounds(*controller, id);
      const bool tapped = vantrel_controller::controller_tap_widget(*controller, id, {r.x, r.y});
      step();
      return tapped;
    }
    return false;
  }
  runtime::LogicalRect logical(runtime::WidgetId id) {
    return runtime::from_normalised(vantrel_controller::controller_entry(*controller, id)->assigned_rect, kWindow);
  }
};

}  // namespace qim::vantrel_overlay::dialog::testing
