#include "calendar_export/export_dates.h"

#include <cstdio>

#include "languages/calendar_texts.h"
#include "languages/translate.h"

namespace qim_app_shared::calendar_export {

namespace {

void two_digits(std::string& out, unsigned value) {
  out += char('0' + (value / 10) % 10);
  out += char('0' + value % 10);
}

}  // namespace

std::string format_export_local(const LocalDateTime& local, std::string_view pattern, languages::Language language) {
  const auto texts = languages::calendar_texts_load(language);
  const Date& date = local.date;
  const unsigned month = unsigned(date.month());
  const std::chrono::weekday weekday{std::chrono::sys_days{date}};
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      out += pattern[i];
      continue;
    }
    switch (pattern[++i]) {
      case 'A': out += texts.weekday_names[weekday.iso_encoding() - 1]; break;
      case 'B': out += month >= 1 && month <= 12 ? texts.month_names[month - 1] : ""; break;
      case 'b': out += month >= 1 && month <= 12 ? texts.short_month_names[month - 1] : ""; break;
      case 'd': two_digits(out, unsigned(date.day())); break;
      case 'Y': {
        char year[16];
        std::snprintf(year, sizeof year, "%04d", int(date.year()));
        out += year;
        break;
      }
      case 'H': two_digits(out, unsigned(local.seconds / 3600)); break;
      case 'M': two_digits(out, unsigned(local.seconds / 60 % 60)); break;
      case '%': out += '%'; break;
      default: out += '%'; out += pattern[i];
    }
  }
  return out;
}

std::string format_export_date(const Date& date, std::string_view pattern, languages::Language language) {
  return format_export_local(LocalDateTime{date, 0, 0}, pattern, language);
}

std::string format_export_date_time(const LocalDateTime& local, languages::Language language) {
  return format_export_local(local, "%d %b %H:%M", language);
}

std::string export_zone_name(Zone zone) { return zone ? std::string(zone->name()) : std::string("UTC"); }

std::string format_export_range_line(const ExportOptions& options, std::uint64_t count) {
  return format_export_date(options.start, "%d %b %Y", options.language) + " - " +
         format_export_date(options.end, "%d %b %Y", options.language) + "  |  " +
         export_zone_name(options.time_zone) + "  |  " +
         std::string(languages::translate(options.language, 4, 6)) + ": " + std::to_string(count);
}

}  // namespace qim_app_shared::calendar_export
