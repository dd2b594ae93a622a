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
#include "local_settings/local_settings.h"
#include "texts/text_ids.h"
#include "ui_common/shell_shared_state.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_overlay/runtime/overlay_placement.h"

namespace qim_app_shared::pages::theme_menu {

/// The five themes in menu order, as (theme choice, its name).
struct ThemeOption {
  local_settings::ThemeChoice theme;
  languages::TextId label;
};
inline constexpr std::array<ThemeOption, 5> kThemeOptions{
    {{local_settings::ThemeChoice::classic_light, texts::navigation::classic_light},
     {local_settings::ThemeChoice::classic_dark, texts::navigation::classic_dark},
     {local_settings::ThemeChoice::coastal_light, texts::navigation::coastal_light},
     {local_settings::ThemeChoice::graphite_dark, texts::navigation::graphite_dark},
     {local_settings::ThemeChoice::super_pink, texts::navigation::dizor_iror}}};

struct ThemeMenuEntry {
  std::string label;         // "( ) " and the name
  std::string marked_label;  // "(o) " and the name
  bool marked = false;
  local_settings::ThemeChoice theme = local_settings::ThemeChoice::classic_dark;
  const std::string& shown() const { return marked ? marked_label : label; }
};

/// The entries in menu order, named in `language`.
std::vector<ThemeMenuEntry> theme_menu_entries(local_settings::ThemeChoice current_theme, languages::Language language);
/// Width from the longest name (8.5 per character plus 52, within 172..260)
/// and height of five rows plus 48.
std::array<float, 2> theme_menu_size(languages::Language language, float row_height);

/// Opens the menu at `point` when given, else at `anchor`, else at the top
/// left corner.
void page_dialog_build(const qim::vantrel_overlay::runtime::OverlayHandle& overlays, ui_common::ShellState shell,
                       std::optional<std::array<float, 2>> point,
                       std::optional<qim::vantrel_overlay::runtime::LogicalRect> anchor);

}  // namespace qim_app_shared::pages::theme_menu
