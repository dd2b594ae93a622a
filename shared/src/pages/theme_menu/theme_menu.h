#pragma once
// The theme menu: the five themes, the current one marked "(o)", the others
// "( )"; choosing one (the current one too) queues the set-theme command.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "languages/language.h"
#include "languages/text_id.h"
#include "texts/text_ids.h"
#include "ui_common/shell_shared_state.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_overlay/runtime/overlay_placement.h"

namespace qim_app_shared::pages::theme_menu {

/// The five themes in menu order, as (theme choice, its name).
struct ThemeOption {
  std::uint8_t theme;
  languages::TextId label;
};
inline constexpr std::array<ThemeOption, 5> kThemeOptions{{{4, texts::navigation::classic_light},
                                                           {0, texts::navigation::classic_dark},
                                                           {1, texts::navigation::coastal_light},
                                                           {2, texts::navigation::graphite_dark},
                                                           {3, texts::navigation::dizor_iror}}};

struct ThemeMenuEntry {
  std::string label;         // "( ) " and the name
  std::string marked_label;  // "(o) " and the name
  bool marked = false;
  std::uint8_t theme = 0;
  const std::string& shown() const { return marked ? marked_label : label; }
};

/// The entries in menu order, named in `language`.
std::vector<ThemeMenuEntry> theme_menu_entries(std::uint8_t current_theme, languages::Language language);
/// Width from the longest name (8.5 per character plus 52, within 172..260)
/// and height of five rows plus 48.
std::array<float, 2> theme_menu_size(languages::Language language, float row_height);

/// Opens the menu at `point` when given, else at `anchor`, else at the top
/// left corner.
void page_dialog_build(const qim::vantrel_overlay::runtime::OverlayHandle& overlays, ui_common::ShellState shell,
                       std::optional<std::array<float, 2>> point,
                       std::optional<qim::vantrel_overlay::runtime::LogicalRect> anchor);

}  // namespace qim_app_shared::pages::theme_menu
