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

}  // namespace qim_app_shared::shell::pages
