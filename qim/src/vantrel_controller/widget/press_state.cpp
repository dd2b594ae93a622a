/*
 * Updates two flags from the inside test the caller supplies; moves and leaving compare with the
 * old values before overwriting them.
 */
#include "vantrel_controller/widget/press_state.h"

#include <utility>

namespace qim::vantrel_widgets {

bool PressState::down(bool inside) {
  if (inside) hovered = pressed = true;
  return inside;
}

bool PressState::moved(bool inside) {
  const bool changed = hovered != inside || pressed != inside;
  hovered = pressed = inside;
  return changed;
}

bool PressState::hover(bool inside) { return std::exchange(hovered, inside) != inside; }

// Leaves pressed as it is, so a press without hover does not count as a change here.
bool PressState::cancel() { return std::exchange(hovered, false); }

void PressState::up(bool inside) {
  hovered = inside;
  pressed = false;
}

bool PressState::leave() {
  const bool was = hovered || pressed;
  hovered = pressed = false;
  return was;
}

}  // namespace qim::vantrel_widgets
