#pragma once
// The month grid: week rows of seven day cells, Monday first, with the
// events as bars in lanes laid out by the month view's own lane layout.

#include <vector>

#include "calendar_export/export_layout.h"

namespace qim_app_shared::calendar_export {

qim::Result<std::vector<ExportPage>> layout_month_pages(const ExportOptions& options,
                                                        const std::vector<ExportCalendar>& calendars,
                                                        const CalendarIndex& index,
                                                        const std::vector<ExportItem>& items, ExportFontSet& fonts);

}  // namespace qim_app_shared::calendar_export
