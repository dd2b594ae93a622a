/*
 * Builds the theme picker as an overlay menu: the option table becomes labelled entries in the
 * frame's language, a size is estimated from the longest name, and both go to the overlay's open
 * call. The current theme is read from the shared shell state as the menu opens, so the mark shows
 * that moment. Choosing a row changes nothing here; its action queues a host command through the
 * same shell state.
 */
#include "pages/theme_menu/theme_menu.h"

#include <algorithm>

#include "languages/translate.h"
#include "languages/ui_text.h"
#include "local_settings/settings_store.h"
#include "vantrel_overlay/menu/overlay_menu.h"
#include "vantrel_theme/theme.h"

namespace qim_app_shared::pages::theme_menu {

namespace rt = qim::vantrel_overlay::runtime;
namespace menu = qim::vantrel_overlay::menu;

namespace {

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é" is the bytes C3 A9 and
// counts as 1, so accented names do not widen the menu twice.
std::size_t characters(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::vector<ThemeMenuEntry> theme_menu_entries(local_settings::ThemeChoice current_theme, languages::Language language) {
  std::vector<ThemeMenuEntry> out;
  for (const ThemeOption& t : kThemeOptions) {
    const std::string name = std::string(languages::translate(language, t.label));
    out.push_back({"( ) " + name, "(o) " + name, t.theme == current_theme, t.theme});
  }
  return out;
}

std::array<float, 2> theme_menu_size(languages::Language language, float row_height) {
  std::size_t longest = 0;
  for (const ThemeOption& t : kThemeOptions)
    longest = std::max(longest, characters(std::string(languages::translate(language, t.label))));
  // 20 characters give 20 * 8.5 + 52 = 222; 14 give 171, raised to 172; 25 give 264.5, cut to 260.
  const float width = std::clamp(static_cast<float>(longest) * 8.5f + 52.0f, 172.0f, 260.0f);
  return {width, 5.0f * std::max(row_height, 1.0f) + 48.0f};
}

void page_dialog_build(const rt::OverlayHandle& overlays, ui_common::ShellState shell,
                       std::optional<std::array<float, 2>> point, std::optional<rt::LogicalRect> anchor) {
  const local_settings::ThemeChoice current = shell->lock()->theme;
  const auto language = languages::frame_language();
  const float row = std::max(qim::vantrel_theme::theme().row_height, 1.0f);
  const auto size = theme_menu_size(language, row);

  rt::Anchored placement;
  placement.preferred_size = size;
  if (point) {
    // A point becomes a rectangle of no size, so the menu is placed against the point itself.
    placement.anchor = rt::LogicalRect{(*point)[0], (*point)[1], 0.0f, 0.0f};
  } else {
    placement.anchor = anchor.value_or(rt::LogicalRect{0.0f, 0.0f, 180.0f, row});
  }
  rt::OverlaySpec spec;
  spec.placement = placement;
  spec.dismiss_on_barrier_tap = true;
  spec.dismissible = true;

  menu::OverlayMenu items;
  for (const ThemeMenuEntry& entry : theme_menu_entries(current, language)) {
    menu::MenuActionItem item;
    item.label = entry.label;
    item.toggled_label = entry.marked_label;
    item.toggled = entry.marked;
    // The action runs after this function has returned, so it holds its own copies of the shell
    // handle and the theme; `entry` ends with the loop.
    item.action = std::make_shared<std::function<void(rt::OverlayHandle&, rt::OverlayId, rt::WidgetId)>>(
        [shell, theme = entry.theme](rt::OverlayHandle&, rt::OverlayId, rt::WidgetId) {
          ui_common::host_command_push(*shell, {ui_common::HostCommandKind::SetTheme, theme, {}});
        });
    items.items.emplace_back(std::move(item));
  }
  menu::overlay_open_menu(overlays, std::move(spec), std::move(items));
}

}  // namespace qim_app_shared::pages::theme_menu
