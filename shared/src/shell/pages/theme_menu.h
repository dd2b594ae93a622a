#pragma once
// The theme menu: the five themes, the current one marked; choosing one asks
// the host to set it.

#include <array>
#include <cstdint>
#include <optional>

#include "shell/pages/shell_shared_state.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::shell::pages {

using qim::vantrel_widgets::WidgetId;

/// The theme at each menu position: Classic Light, Classic Dark, Coastal
/// Light, Graphite Dark, Dizor Iror.
inline constexpr std::array<std::uint8_t, 5> kThemeMenuChoices{4, 0, 1, 2, 3};

/// Width and height (logical units): wide enough for the longest theme name
/// in `language`, 172 to 260 wide, five rows high.
std::array<float, 2> theme_menu_size(std::uint8_t language);

/// Opens the menu below `anchor` (centred without one).
qim::vantrel_overlay::runtime::OverlayId open_theme_menu(const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                                                         const ShellState& shell, std::uint8_t language,
                                                         std::optional<WidgetId> anchor, std::uint8_t current_theme);

}  // namespace qim_app_shared::shell::pages
