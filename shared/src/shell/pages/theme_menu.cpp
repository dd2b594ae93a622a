/*
 * Sizes and opens the menu of five themes. The width follows the longest translated name; each row
 * carries an action that pushes a SetTheme command to the host through the shell state, so nothing
 * here changes the theme directly.
 */
#include "shell/pages/theme_menu.h"

#include <algorithm>
#include <string_view>

#include "languages/translate.h"
#include "vantrel_overlay/menu/overlay_menu.h"
#include "vantrel_theme/theme.h"

namespace qim_app_shared::shell::pages {

namespace ov = qim::vantrel_overlay::runtime;
namespace om = qim::vantrel_overlay::menu;

namespace {

// The theme names' texts, in menu order.
constexpr std::array<std::uint32_t, 5> kNameIds{16, 17, 18, 19, 45};

// Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx), so "ü", two bytes long,
// counts once.
std::size_t characters(std::string_view utf8) {
  return std::size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (std::uint8_t(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::array<float, 2> theme_menu_size(std::uint8_t language) {
  std::size_t longest = 0;
  for (std::uint32_t id : kNameIds) longest = std::max(longest, characters(languages::translate(language, 0, id)));
  // Up to 14 characters the floor holds (14 x 8.5 + 52 = 171); from 25 the ceiling does (264.5
  // becomes 260).
  const float width = std::clamp(float(longest) * 8.5f + 52.0f, 172.0f, 260.0f);
  const float row = std::max(qim::vantrel_theme::theme().row_height, 1.0f);
  return {width, row * 5.0f + 24.0f + 24.0f};
}

ov::OverlayId open_theme_menu(const ov::OverlayHandle& overlay, const ShellState& shell, std::uint8_t language,
                              std::optional<WidgetId> anchor, std::uint8_t current_theme) {
  om::OverlayMenu menu;
  // kNameIds and kThemeMenuChoices are read by the same index, so they must be reordered together.
  for (std::size_t i = 0; i < kThemeMenuChoices.size(); ++i) {
    om::MenuActionItem item;
    item.label = std::string(languages::translate(language, 0, kNameIds[i]));
    item.toggled = kThemeMenuChoices[i] == current_theme;
    // The action keeps its own copies of the shell handle and the theme value, as it runs after
    // this function has returned. It sends the value, not the row: the first row sends 4.
    item.action = std::make_shared<std::function<void(ov::OverlayHandle&, ov::OverlayId, WidgetId)>>(
        [shell, choice = kThemeMenuChoices[i]](ov::OverlayHandle&, ov::OverlayId, WidgetId) {
          host_command_push(*shell, {HostCommandKind::SetTheme, choice, {}});
        });
    menu.items.emplace_back(std::move(item));
  }
  const auto size = theme_menu_size(language);
  ov::OverlaySpec spec;
  if (anchor) {
    ov::Anchored placed;
    placed.anchor = ov::AnchorWidget{*anchor};
    placed.preferred_size = size;
    placed.gap = 4.0f;
    spec.placement = placed;
  } else {
    ov::Centred centred;
    centred.size = size;
    spec.placement = centred;
  }
  spec.dismiss_on_barrier_tap = true;
  spec.dismissible = true;
  return om::overlay_open_menu(overlay, std::move(spec), std::move(menu));
}

}  // namespace qim_app_shared::shell::pages
