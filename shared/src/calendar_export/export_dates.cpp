/*
 * Turns dates and local date-times into text in the export's language. The date and date-time
 * helpers both go through format_export_local, which passes the skeleton on to
 * languages::format_shown, and the range line joins their results with fixed separators.
 */
#include "calendar_export/export_dates.h"

#include "languages/shown_dates.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::calendar_export {

std::string format_export_local(const LocalDateTime& local, std::string_view skeleton, languages::Language language) {
  qim::date_pattern::DateTimeParts parts;
  parts.date = local.date;
  // The time of day is one duration since midnight: 50700 seconds and no nanoseconds give 14:05.
  parts.time_of_day = std::chrono::seconds{local.seconds} + std::chrono::nanoseconds{local.nanos};
  return languages::format_shown(language, skeleton, parts);
}

std::string format_export_date(const Date& date, std::string_view skeleton, languages::Language language) {
  // A plain date is formatted as its midnight, so a skeleton with hour fields would show 00:00
  // here.
  return format_export_local(LocalDateTime{date, 0, 0}, skeleton, language);
}

std::string format_export_date_time(const LocalDateTime& local, languages::Language language) {
  return format_export_local(local, "ddMMMHHmm", language);
}

std::string export_zone_name(Zone zone) { return zone ? std::string(zone->name()) : std::string("UTC"); }

std::string format_export_range_line(const ExportOptions& options, std::uint64_t count) {
  return format_export_date(options.start, "ddMMMy", options.language) + " - " +
         format_export_date(options.end, "ddMMMy", options.language) + "  |  " + export_zone_name(options.time_zone) +
         "  |  " + std::string(languages::translate(options.language, texts::calendar_views::calendar)) + ": " +
         std::to_string(count);
}

}  // namespace qim_app_shared::calendar_export
