#pragma once
// Keeps the app menu's list in step with its model: row 0 is the profile
// header, the others are the entries. Rows are windowed like the calendar
// drawer's, and a row's widget is rebuilt only when what it shows changed.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "shell/drawers/app_menu_entries.h"
#include "shell/drawers/drawer_layout.h"
#include "shell/drawers/drawer_state.h"
#include "shell/drawers/profile_header_widget.h"

namespace qim_app_shared::shell::drawers {

/// What an entry row was last built from.
struct AppMenuEntryCache {
  std::string label;
  std::string icon_name;
  AppMenuAction action = AppMenuAction::OpenPage;
  ui_common::PageKind page = ui_common::PageKind::CalendarAgenda;
  std::array<std::int8_t, 2> dot_offset{};
  bool unread = false;

  bool operator==(const AppMenuEntryCache&) const = default;
};

/// The app menu's own memory between passes, beside its drawer state.
struct AppMenuCaches {
  std::optional<HeaderView> header;
  /// Whether the header last built opens the profile.
  bool header_opens_profile = false;
  std::vector<std::optional<AppMenuEntryCache>> entries;
  std::optional<qim::vantrel_widgets::vantrel_button::ButtonStyle> profile_style;
};

/// One pass: `entries` is the model, `header` the profile header's view.
void sync_app_menu_drawer(qim::vantrel_controller::VantrelController& c, const std::vector<AppMenuEntry>& entries,
                          const HeaderView& header, const AppMenuEntryContext& ctx, DrawerState& state,
                          AppMenuCaches& caches, WidgetId list, const ContentInsets& insets);

/// The header's view from the profile cell: the cached profile's name and
/// handle when loaded, its small picture when cached.
HeaderView app_menu_header_view(core::kd_core::ProfileCell& cell);

}  // namespace qim_app_shared::shell::drawers
