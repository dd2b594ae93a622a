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

void year_view_show_today(qim::vantrel_controller::VantrelController&, WidgetId, const CalendarDate&) {}

}  // namespace qim_app_shared::shell::pages
