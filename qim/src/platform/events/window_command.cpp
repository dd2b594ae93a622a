/*
 * Maps each resize edge to its hit-test code by a switch, as the codes do not follow the enum's
 * order.
 */
#include "platform/events/window_command.h"

namespace qim::vantrel_app {

std::uint8_t resize_edge_hit_test_code(ResizeEdge edge) {
  switch (edge) {
    case ResizeEdge::Left: return 10;
    case ResizeEdge::Right: return 11;
    case ResizeEdge::Top: return 12;
    case ResizeEdge::Bottom: return 15;
    case ResizeEdge::TopLeft: return 13;
    case ResizeEdge::TopRight: return 14;
    case ResizeEdge::BottomLeft: return 16;
    case ResizeEdge::BottomRight: return 17;
  }
  // Reached only by a value outside the enum, which gets Left's code.
  return 10;
}

}  // namespace qim::vantrel_app
