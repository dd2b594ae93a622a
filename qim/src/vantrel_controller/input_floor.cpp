#include "vantrel_controller/input_floor.h"

namespace qim::vantrel_controller {

void controller_set_input_floor(VantrelController& c, std::optional<std::int32_t> floor) { c.input_floor = floor; }

bool controller_above_input_floor(const VantrelController& c, WidgetId id) {
  const MountedWidget* e = controller_entry(c, id);
  if (!e) return false;
  if (!c.input_floor) return true;
  while (e->parent) {
    const MountedWidget* up = controller_entry(c, *e->parent);
    if (!up) return false;
    e = up;
  }
  return e->layout_props.z >= *c.input_floor;
}

}  // namespace qim::vantrel_controller
