#pragma once
// The pink theme's own drawings: corner scrollwork and flourishes behind the
// menu and the calendar drawer, and the drawings of its range decoration.
// Each is a built-in drawing that lives for the whole run.

#include <string_view>

#include "vantrel_icon/icon_source.h"

namespace qim_app_shared::appthemes {

/// The drawing named `name` ("super-pink-menu-scrollwork", ...); nothing for
/// other names.
const qim::vantrel_icon::IconSource* super_pink_graphic(std::string_view name);

}  // namespace qim_app_shared::appthemes
