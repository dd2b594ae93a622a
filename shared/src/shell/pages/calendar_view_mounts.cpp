#include "shell/pages/calendar_view_mounts.h"

namespace qim_app_shared::shell::pages {

std::optional<WidgetId> mount_year_view(qim::vantrel_controller::VantrelController&, CalendarPageContexts&, WidgetId,
                                        const Rect&) {
  return std::nullopt;
}

std::optional<WidgetId> mount_agenda_view(qim::vantrel_controller::VantrelController&, CalendarPageContexts&, WidgetId,
                                          const Rect&) {
  return std::nullopt;
}

bool year_window_needs_reload(std::optional<int> loaded_start, int first, int last) {
  return !loaded_start || last >= *loaded_start + 3 || first < *loaded_start;
}

void year_view_show_today(qim::vantrel_controller::VantrelController&, WidgetId, const CalendarDate&) {}

}  // namespace qim_app_shared::shell::pages
