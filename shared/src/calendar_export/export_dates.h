#pragma once
// The date texts of export pages, with the month and weekday names of the
// UI language.

#include <cstdint>
#include <string>
#include <string_view>

#include "calendar_export/export_item.h"
#include "languages/language.h"

namespace qim_app_shared::calendar_export {

/// Renders %A (weekday), %B (month), %b (short month), %d (two-digit day),
/// %Y, %H and %M (two-digit hour and minute, 00 here); other text as it stands.
std::string format_export_date(const Date& date, std::string_view pattern, languages::Language language);
/// "%d %b %H:%M" of a local date-time.
std::string format_export_date_time(const LocalDateTime& local, languages::Language language);
/// A local date-time with any pattern of `format_export_date`.
std::string format_export_local(const LocalDateTime& local, std::string_view pattern, languages::Language language);
/// "01 Mar 2025 - 31 Mar 2025  |  Europe/Berlin  |  Calendar: 3".
std::string format_export_range_line(const ExportOptions& options, std::uint64_t count);
/// A zone's database name; "UTC" for none.
std::string export_zone_name(Zone zone);

}  // namespace qim_app_shared::calendar_export
