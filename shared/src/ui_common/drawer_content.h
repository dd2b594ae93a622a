#pragma once
// What the drawer shows. The shell record keeps it beside the drawer's edge,
// so it sits below the shell's drawer animation with the edge.

#include <cstdint>

namespace qim_app_shared::ui_common {

/// What the drawer shows (`ShellSharedState::drawer_mode`).
enum class DrawerContent : std::uint8_t { AppMenu = 0, Calendars = 1, EventSearch = 2 };

}  // namespace qim_app_shared::ui_common
