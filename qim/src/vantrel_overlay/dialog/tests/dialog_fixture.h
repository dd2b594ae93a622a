#pragma once
// A window controller with an overlay runtime, stepped one frame at a time.

#include <memory>
#include <vector>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_frame.h"

namespace qim::vantrel_overlay::dialog::testing {

struct DialogFixture {
  static constexpr std::array<float, 2> kWindow{800, 600};
  std::unique_ptr<runtime::VantrelController> controller = vantrel_controller::controller_new({800, 600, 1});
  runtime::OverlayHandle overlays = runtime::overlay_runtime_new();
  void step() { runtime::overlay_build_frame(overlays, *controller); }
  const runtime::OverlayEntry& entry() const { return overlays.runtime->entries.at(0); }
  /// The content host's children: title, body, then the buttons.
  std::vector<runtime::WidgetId> parts() { return vantrel_controller::controller_children_of(*controller, entry().content); }
  runtime::LogicalRect logical(runtime::WidgetId id) {
    return runtime::from_normalised(vantrel_controller::controller_entry(*controller, id)->assigned_rect, kWindow);
  }
};

}  // namespace qim::vantrel_overlay::dialog::testing
