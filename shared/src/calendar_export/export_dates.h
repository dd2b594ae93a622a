#pragma once
// The date texts of export pages, written as the UI language writes dates.

#include <cstdint>
#include <string>
#include <string_view>

#include "calendar_export/export_item.h"
#include "languages/language.h"

namespace qim_app_shared::calendar_export {

/// The fields an ICU skeleton names ("yMMMM", "ddMMM") in the language's own
/// order, punctuation and month forms.
std::string format_export_date(const Date& date, std::string_view skeleton, languages::Language language);
/// Day, short month, hour and minute of a local date-time ("03 Mar, 14:05").
std::string format_export_date_time(const LocalDateTime& local, languages::Language language);
/// A local date-time with any skeleton of `format_export_date`.
std::string format_export_local(const LocalDateTime& local, std::string_view skeleton, languages::Language language);
/// "01 Mar 2025 - 31 Mar 2025  |  Europe/Berlin  |  Calendar: 3".
std::string format_export_range_line(const ExportOptions& options, std::uint64_t count);
/// A zone's database name; "UTC" for none.
std::string export_zone_name(Zone zone);

}  // namespace qim_app_shared::calendar_export
