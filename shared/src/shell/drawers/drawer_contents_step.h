#pragma once
// Decides once per frame whether the drawer's content must be synchronised
// again, and does it: only while the drawer shows or opens, and then only
// when what the rows depend on changed (row count, visible range, calendar
// rows, viewport for the app menu), on the first frame of an opening drawer,
// or on the dispatcher's refresh while the drawer is at rest.
//
// Mounting: call after `drawers_container_sync` in the dispatcher's frame.

#include <functional>
#include <optional>
#include <vector>

#include "shell/drawers/app_menu_sync.h"
#include "shell/drawers/calendar_drawer_sync.h"
#include "shell/drawers/drawers_container.h"

namespace qim_app_shared::shell::drawers {

/// What the drawer contents are built from, and the app menu's memory.
struct DrawerContents {
  std::function<std::vector<AppMenuEntry>()> app_menu_model;
  std::function<HeaderView()> header_view;
  AppMenuEntryContext app_menu;
  AppMenuCaches app_menu_caches;

  std::function<std::vector<CalendarDrawerRow>()> calendar_model;
  CalendarEntryContext calendar;
  /// The rows last handed to the calendar drawer's synchronisation.
  std::optional<std::vector<CalendarDrawerRow>> recorded_rows;
  /// The signed-in account has no calendars: the add button asks for attention.
  bool no_calendars = false;
};

void drawer_contents_step(qim::vantrel_controller::VantrelController& c, const DrawersContainer& d, DrawerContents& contents,
                          const ui_common::ShellSharedState& shell, const ContentInsets& insets, bool refresh);

}  // namespace qim_app_shared::shell::drawers
