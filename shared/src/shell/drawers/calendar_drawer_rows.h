#pragma once
// The widgets of one calendar drawer row: headings with their import and add
// buttons, messages, and calendars with a colour swatch that toggles their
// visibility, their icons, title and more menu. Rebuilt from nothing on every
// pass; what the controls do is handed in by the shell, so the drawer needs
// none of the dialogs it opens.

#include <functional>
#include <optional>
#include <string>

#include "languages/language.h"
#include "shell/drawers/calendar_drawer_model.h"
#include "vantrel_controller/widget/widget_types.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim::vantrel_controller {
class VantrelController;
}
namespace qim_app_shared::core::calendar_store {
class CalendarHandle;
}

namespace qim_app_shared::shell::drawers {

using qim::vantrel_widgets::WidgetId;

/// What the calendar drawer's controls do.
struct CalendarDrawerActions {
  std::function<void(const std::string& calendar_id, bool visible)> set_calendar_visible;
  std::function<void()> import_calendars;
  /// Adds a calendar of the service, or (true) opens "Add other calendar".
  std::function<void(bool other_calendars)> add_calendar;
  /// A more-menu choice ("edit", "sharing", "export_ics", "delete", "make_primary") for a calendar row.
  std::function<void(const std::string& key, const core::horlane::Calendar& calendar, bool own_section)>
      calendar_action;
  /// A new event in an external calendar, on today's date in the store's zone.
  std::function<void(const std::string& external_id)> add_external_event;
};

/// What every row of one pass shares.
struct CalendarEntryContext {
  const qim_app_shared::core::calendar_store::CalendarHandle* store = nullptr;
  std::optional<qim::vantrel_overlay::runtime::OverlayHandle> overlay;
  CalendarDrawerActions actions;
  /// The account has no calendars yet: the add button asks for attention.
  bool no_calendars_hint = false;
  languages::Language language = languages::Language::en;
};

/// The row's height in logical pixels.
float calendar_drawer_row_height(const CalendarDrawerRow& row);
/// Row width for a window `logical_width` wide with horizontal insets.
float calendar_drawer_row_width(float logical_width, float inset_left, float inset_right);

/// The swatch colour (linear, opaque) of a row's colour text; white, or a
/// muted blue for external calendars, when it does not read.
std::array<float, 4> calendar_swatch_colour(const CalendarDrawerRow& row);

/// The more-menu options as (key, label) for a calendar row; empty when it has none.
std::vector<std::pair<std::string, std::string>> calendar_more_options(const CalendarDrawerRow& row, languages::Language language);

/// Replaces the children of `container` with the widgets of `row`; writes the
/// "Your calendars" add button's id to `add_button`.
void build_calendar_drawer_row_widgets(qim::vantrel_controller::VantrelController& c, WidgetId container,
                                       const CalendarDrawerRow& row, const CalendarEntryContext& ctx,
                                       std::optional<WidgetId>& add_button);

}  // namespace qim_app_shared::shell::drawers
