#pragma once
// The window edge a drawer slides in from. Host commands carry it to open a
// drawer, so it sits beside them, below the shell's drawer animation.

#include <cstdint>

namespace qim_app_shared::ui_common {

/// The window edge a drawer is attached to (`ShellSharedState::drawer_panel`).
enum class DrawerEdge : std::uint8_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

}  // namespace qim_app_shared::ui_common
