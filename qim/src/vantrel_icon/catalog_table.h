#pragma once
// Private to the icon module: the drawings of the framework's own icons,
// generated at build time in registration order.

#include <span>

#include "vantrel_icon/icon_drawing.h"

namespace qim::vantrel_icon {

std::span<const IconDrawing> catalog_drawings();

}  // namespace qim::vantrel_icon
