/*
 * Turns app-menu entries into widgets, and taps on them into host commands or hook calls. Links
 * and bordered buttons route their taps through app_menu_perform, while the two choosers queue a
 * command of their own once an option is picked. The callbacks hold copies of the context, or of
 * its shell, so a widget doesn't need the caller's context to outlive it. The row heights given
 * here bound the link text as well as the rows of the menu's list, so changing one affects both.
 */
#include "shell/drawers/app_menu_entries.h"

#include <algorithm>

#include "base/log.h"
#include "languages/language_name.h"
#include "languages/translate.h"
#include "texts/text_ids.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"

namespace qim_app_shared::shell::drawers {
namespace {

namespace vw = qim::vantrel_widgets;
using ui_common::HostCommandKind;
using vw::vantrel_button::VantrelButton;
using vw::vantrel_dropdown::DropdownOption;
using vw::vantrel_dropdown::VantrelDropdown;

constexpr const char* kLogTarget = "qim_app_shared::shell::drawers";
constexpr std::uint32_t kUnreadDot = qim::vantrel_theme::pack_rgba(0xDC, 0x26, 0x26);

// With a null shell the command is dropped silently, so the widgets can be built and tapped
// without one.
void push(const ui_common::ShellState& shell, HostCommandKind kind, ui_common::HostArgument argument = {}) {
  if (shell) ui_common::host_command_push(*shell, {.kind = kind, .argument = std::move(argument)});
}

// A missing icon is only logged. The caller still gets the null and builds its dropdown with it.
const qim::vantrel_icon::IconSource* chooser_icon(std::string_view name, std::string_view message) {
  const auto* icon = qim::vantrel_icon::icon_catalog_find(name);
  if (!icon) qim::log::warn(kLogTarget, message);
  return icon;
}

// Sets up what both choosers share; each caller then fills in label, icon and menu width. `choose`
// receives an index into `options`, so the options must be in the same order as the table the
// caller looks that index up in.
VantrelDropdown chooser(std::vector<DropdownOption> options, std::size_t selected, const AppMenuEntryContext& ctx,
                        std::function<void(std::size_t)> choose) {
  VantrelDropdown d = VantrelDropdown().with_options(std::move(options));
  if (ctx.overlay) d = std::move(d).with_overlay(*ctx.overlay);
  *d.selected = std::int32_t(selected);
  d.icon_size = 16.0f;
  d.on_change = std::make_shared<vw::vantrel_dropdown::DropdownChange>();
  d.on_change->callback = [choose = std::move(choose)](const vw::vantrel_dropdown::DropdownSelection& s) {
    // Negative indices are dropped before the cast, which would turn -1 into the largest
    // std::size_t.
    if (s.index >= 0) choose(std::size_t(s.index));
  };
  return d;
}

}  // namespace

// Has to agree with what app_menu_entry_widget builds: buttons and choosers get 44, links 28 or
// 16. The link case there takes its text size from these values.
float app_menu_row_height(AppMenuAction action) {
  switch (action) {
    case AppMenuAction::Terms: return 28.0f;
    case AppMenuAction::Privacy:
    case AppMenuAction::About:
    case AppMenuAction::KeyboardShortcuts: return 16.0f;
    case AppMenuAction::OpenPage:
    case AppMenuAction::Theme:
    case AppMenuAction::Language:
    case AppMenuAction::SignOut: return 44.0f;
  }
  // Reached only for a value that is no enumerator; it is then treated like a button row.
  return 44.0f;
}

// Reuses the theme menu's own measurement, taken at 1.0f, and keeps its first element, the width.
float theme_menu_width(languages::Language language) {
  return ::qim_app_shared::pages::theme_menu::theme_menu_size(language, 1.0f)[0];
}

// `page` matters only for OpenPage; the link entries pass PageKind(0), which is never read.
void app_menu_perform(AppMenuAction action, ui_common::PageKind page, const AppMenuEntryContext& ctx) {
  switch (action) {
    case AppMenuAction::OpenPage:
      // The page change is queued ahead of closing the drawer.
      push(ctx.shell, HostCommandKind::GoToPage, page);
      push(ctx.shell, HostCommandKind::CloseDrawer);
      return;
    case AppMenuAction::Terms:
    case AppMenuAction::Privacy:
    case AppMenuAction::About:
    case AppMenuAction::KeyboardShortcuts:
    case AppMenuAction::SignOut:
      // Calling an empty std::function throws std::bad_function_call, so a context without the
      // hook makes these taps do nothing.
      if (ctx.hooks.perform) ctx.hooks.perform(action);
      return;
    case AppMenuAction::Theme:
    case AppMenuAction::Language: return;  // the choosers act on a choice
  }
}

// `label` is passed apart from entry.label because a chooser shows the current theme's or
// language's name, not the entry's own text.
std::unique_ptr<vw::VantrelWidget> app_menu_entry_widget(const AppMenuEntry& entry, const std::string& label,
                                                         const AppMenuEntryContext& ctx) {
  const languages::Language lang = ctx.language;
  switch (entry.action) {
    case AppMenuAction::Terms:
    case AppMenuAction::Privacy:
    case AppMenuAction::About:
    case AppMenuAction::KeyboardShortcuts: {
      auto link = std::make_unique<vw::vantrel_label::VantrelLabel>(label);
      link->text_colour = qim::vantrel_theme::theme().text_secondary_colour;
      // The small links read as one group: all take the one text size that
      // the shortest of their rows holds without cutting it at its foot.
      const float row = std::min({app_menu_row_height(AppMenuAction::Terms), app_menu_row_height(AppMenuAction::Privacy),
                                  app_menu_row_height(AppMenuAction::About),
                                  app_menu_row_height(AppMenuAction::KeyboardShortcuts)});
      // With heights of 28, 16, 16 and 16 the shortest row is 16, so the line height ends at 16 or
      // less and the font size at 13 or less. A label whose defaults are smaller keeps them.
      link->line_height = std::min(link->line_height, row);
      link->font_size = std::min(link->font_size, link->line_height - 3.0f);
      // The action and context are captured by value because the tap comes long after `entry` and
      // `ctx`, both references, may have gone.
      link->on_tap = [action = entry.action, ctx] { app_menu_perform(action, ui_common::PageKind(0), ctx); };
      return link;
    }
    case AppMenuAction::Theme: {
      std::vector<DropdownOption> options;
      // Each value is the English name, the same whatever the interface language, while the label
      // shown is in the current one. Options keep the order of kThemeOptions, which lets the
      // chosen index be looked up there.
      for (const auto& o : kThemeOptions)
        options.push_back({.value = std::string(languages::translate(languages::Language::en, o.label)),
                           .label = std::string(languages::translate(lang, o.label))});
      VantrelDropdown d = chooser(std::move(options), theme_option_index(ctx.theme), ctx, [shell = ctx.shell](std::size_t i) {
        // Guards the array access on the next line against an index past the table.
        if (i >= kThemeOptions.size()) return;
        push(shell, HostCommandKind::SetTheme, kThemeOptions[i].theme);
      });
      d.label = label;
      d.icon = chooser_icon("palette", "palette icon must be registered");
      d.menu_width = theme_menu_width(lang);
      d.menu_width_auto = false;
      return std::make_unique<VantrelDropdown>(std::move(d));
    }
    case AppMenuAction::Language: {
      std::vector<DropdownOption> options;
      for (languages::Language l : kLanguageOptions) {
        // Each language is named in itself, so German reads the same whichever language is
        // current. The value is the language code.
        options.push_back({.value = std::string(local_settings::language_code(l)),
                           .label = std::string(languages::translate(l, languages::language_name(l)))});
      }
      VantrelDropdown d = chooser(std::move(options), language_option_index(lang), ctx, [shell = ctx.shell](std::size_t i) {
        if (i < kLanguageOptions.size()) push(shell, HostCommandKind::SetLanguage, kLanguageOptions[i]);
      });
      d.label = label;
      d.dialog_title = std::string(languages::translate(lang, texts::navigation::language));
      d.search_placeholder = std::string(languages::translate(lang, texts::common::search));
      d.icon = chooser_icon("lang", "lang icon must be registered");
      d.menu_width = 248.0f;
      d.menu_width_auto = false;
      return std::make_unique<VantrelDropdown>(std::move(d));
    }
    case AppMenuAction::OpenPage:
    case AppMenuAction::SignOut: {
      auto button = std::make_unique<VantrelButton>(VantrelButton::bordered(label));
      button->icon = entry.icon;
      button->icon_size = {16.0f, 16.0f};
      // The model sets `unread` on the notifications entry alone, so the other buttons get no
      // badge.
      button->badge = entry.unread;
      button->badge_colour = kUnreadDot;
      // The page is captured for OpenPage; for SignOut app_menu_perform ignores it.
      button->on_tap = [action = entry.action, page = entry.page, ctx](const vw::Rect&) {
        app_menu_perform(action, page, ctx);
      };
      return button;
    }
  }
  // The switch returns for each enumerator, so only an out-of-range action gets this plain button,
  // and the caller never receives null.
  return std::make_unique<VantrelButton>(label);
}

// The label is kept although the button shows only its icon: place_profile_button compares it with
// the entry's to notice a changed text.
std::unique_ptr<vw::VantrelWidget> app_menu_profile_button(const AppMenuEntry& entry,
                                                           const vw::vantrel_button::ButtonStyle& style,
                                                           const AppMenuEntryContext& ctx) {
  if (!entry.icon) qim::log::warn(kLogTarget, "profile icon must be registered");
  auto button = std::make_unique<VantrelButton>(VantrelButton::bordered(entry.label));
  button->icon = entry.icon;
  button->icon_only = true;
  button->icon_size = {16.0f, 16.0f};
  button->style = style;
  // The action is fixed to OpenPage and entry.action isn't consulted, so the entry passed in
  // should be one that is_profile_link accepts.
  button->on_tap = [page = entry.page, ctx](const vw::Rect&) { app_menu_perform(AppMenuAction::OpenPage, page, ctx); };
  return button;
}

}  // namespace qim_app_shared::shell::drawers
