/*
 * Works out on each query which roots may take keys, from the stored modal floor and the roots as
 * they stand now, so showing or hiding a root counts at once.
 */
#include "vantrel_controller/input_floor.h"

namespace qim::vantrel_controller {

void controller_set_input_floor(VantrelController& c, std::optional<std::int32_t> floor) { c.input_floor = floor; }

std::optional<std::int32_t> controller_effective_input_floor(const VantrelController& c) {
  std::optional<std::int32_t> floor = c.input_floor;
  for (WidgetId r : c.roots) {
    const MountedWidget* e = controller_entry(c, r);
    if (!e || !e->visible || !e->layout_visible || e->layout_props.hit_mode < 2) continue;
    if (!e->widget->holds_keys()) continue;
    if (!floor || e->layout_props.z > *floor) floor = e->layout_props.z;
  }
  return floor;
}

bool controller_above_input_floor(const VantrelController& c, WidgetId id) {
  const MountedWidget* e = controller_entry(c, id);
  if (!e) return false;
  const std::optional<std::int32_t> floor = controller_effective_input_floor(c);
  if (!floor) return true;
  while (e->parent) {
    const MountedWidget* up = controller_entry(c, *e->parent);
    if (!up) return false;
    e = up;
  }
  // The root's z decides, not the widget's own: with a floor of 10, a root at 10 passes and one at
  // 9 fails.
  return e->layout_props.z >= *floor;
}

}  // namespace qim::vantrel_controller
