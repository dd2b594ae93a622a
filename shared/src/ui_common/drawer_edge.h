#pragma once
// The window edge a drawer slides in from. Host commands carry it to open a
// drawer, so it sits beside them, below the shell's drawer animation.

#include <cstdint>
#include <optional>

namespace qim_app_shared::ui_common {

/// The window edge a drawer is attached to (`ShellSharedState::drawer_panel`).
enum class DrawerEdge : std::uint8_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

/// The edge a byte names, for edges kept as bytes; nothing past the last edge.
constexpr std::optional<DrawerEdge> drawer_edge_from_byte(std::uint8_t edge) {
  if (edge > static_cast<std::uint8_t>(DrawerEdge::Bottom)) return std::nullopt;
  return static_cast<DrawerEdge>(edge);
}

}  // namespace qim_app_shared::ui_common
