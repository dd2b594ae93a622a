#pragma once
// The renderer of an export: lays the pages out, converts each page's SVG and
// assembles one PDF 1.7 document in memory.

#include <string>
#include <vector>

#include "base/error.h"
#include "calendar_export/export_item.h"

namespace qim_app_shared::calendar_export {

qim::Result<std::string> render_export_pdf(const std::vector<ExportCalendar>& calendars,
                                           const std::vector<ExportItem>& items, const ExportOptions& options);

}  // namespace qim_app_shared::calendar_export
