#include "vantrel_widgets/vantrelViewport/mounted_viewport_spacer.h"

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"

namespace qim::vantrel_widgets::vantrel_viewport {

void sync_viewport_spacer(vantrel_controller::VantrelController& c, WidgetId parent, std::optional<WidgetId>& slot,
                          float w, float h) {
  if (h <= 0.0f) {
    if (slot) vantrel_controller::controller_remove_subtree(c, *slot);
    slot.reset();
    return;
  }
  const Rect rect{0.0f, 0.0f, w, h};
  if (slot && vantrel_controller::controller_entry(c, *slot)) {
    vantrel_controller::controller_set_rect(c, *slot, rect);
    return;
  }
  const WidgetId id =
      vantrel_controller::controller_mount_widget(c, parent, rect, {}, std::make_unique<MountedViewportSpacer>());
  slot = id ? std::optional(id) : std::nullopt;
}

}  // namespace qim::vantrel_widgets::vantrel_viewport
