#pragma once
// Private to the module: the drawings of the application's own icons,
// generated at build time in registration order.

#include <span>

#include "vantrel_icon/icon_drawing.h"

namespace qim_app_shared::app_icons {

std::span<const qim::vantrel_icon::IconDrawing> app_drawings();

}  // namespace qim_app_shared::app_icons
