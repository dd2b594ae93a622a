#pragma once
// The year and agenda views, mounted into their pages' content.

#include <optional>

#include "shell/pages/calendar_pages.h"

namespace qim_app_shared::shell::pages {

/// Mounts the year view, with busy-day density, under `content` at `area`.
std::optional<WidgetId> mount_year_view(qim::vantrel_controller::VantrelController& controller,
                                        CalendarPageContexts& contexts, WidgetId content, const Rect& area);
/// Mounts the agenda view under `content` at `area`.
std::optional<WidgetId> mount_agenda_view(qim::vantrel_controller::VantrelController& controller,
                                          CalendarPageContexts& contexts, WidgetId content, const Rect& area);
/// Whether the year view's visible years (`first` to `last`) leave the
/// loaded three-year window starting at `loaded_start` (none: nothing
/// loaded), so the year page must load again.
bool year_window_needs_reload(std::optional<int> loaded_start, int first, int last);

}  // namespace qim_app_shared::shell::pages
