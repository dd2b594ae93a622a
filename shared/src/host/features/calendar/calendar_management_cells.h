#pragma once
// What the host keeps for calendar management and the settings page: the
// calendar tasks' slot over the shared calendar lists, the working-zone
// slot, and the settings page's handles.

#include <memory>

#include "core/calendar_management/working_zone.h"
#include "core/kdCore/header_profile/profile_cell.h"
#include "languages/language.h"
#include "pages/calendar_form/calendar_form.h"
#include "pages/calendar_visibility/visibility_restore.h"
#include "shell/drawers/drawer_contents_step.h"
#include "pages/settings/settings_views.h"
#include "shell/pages/page_views.h"
#include "ui_common/page_kind.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::external_calendars {
class ExternalStoreSlot;
}

namespace qim_app_shared::host {

struct CalendarManagementCells {
  pages::calendar_form::CalendarFormHandles calendars;
  std::shared_ptr<core::calendar_management::WorkingZoneSlot> working_zone =
      std::make_shared<core::calendar_management::WorkingZoneSlot>();
  pages::settings::SettingsPageHandles settings;
  /// The signed-in user's profile: the sharing dialog names the owner of their own calendars by it.
  core::kd_core::ProfileCellRef profile;
};

/// The host's per-frame part for calendar management: applies the calendar
/// tasks' and the working zone's results and the settings section's result.
/// True when something the views show changed.
bool calendar_management_step(CalendarManagementCells& cells, pages::calendar_month::CalendarContext& month,
                              const qim::vantrel_overlay::runtime::OverlayHandle& overlay);
/// Entering and staying on the settings or devices page: reloads and binds
/// the calendar section.
void settings_page_entry_step(CalendarManagementCells& cells, ui_common::PageKind current);
/// Gives the drawer its calendar rows (from the shared lists, the last load
/// failure and the connected calendars of `external_stores`) and their
/// actions: the visibility switch, adding a calendar and the row menu.
void fill_calendar_drawer(shell::drawers::DrawerContents& contents, const CalendarManagementCells& cells,
                          pages::calendar_month::CalendarContext* month,
                          pages::calendar_visibility::VisibilitySelection* selection,
                          std::shared_ptr<external_calendars::ExternalStoreSlot> external_stores,
                          const qim::vantrel_overlay::runtime::OverlayHandle& overlay, languages::Language language);
/// The settings page's mount in the shell.
void add_settings_page_mount(shell::pages::PageViewsInputs& inputs, const CalendarManagementCells& cells);

}  // namespace qim_app_shared::host
