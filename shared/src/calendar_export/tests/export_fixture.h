#pragma once
// Small builders of export items and options for the page and PDF tests.

#include <string>

#include "calendar_export/export_item.h"

namespace qim_app_shared::calendar_export::testing {

inline Date ymd(int y, unsigned m, unsigned d) {
  return Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

inline ExportOptions options_for(Date start, Date end, ExportLayout layout) {
  ExportOptions o;
  o.start = start;
  o.end = end;
  o.layout = layout;
  o.language = languages::Language::en;
  return o;
}

/// A timed item in UTC from `start` to `end` (seconds of the day on each date).
inline ExportItem timed(std::string id, Date start_date, int start_s, Date end_date, int end_s,
                        std::string title = "Meeting", std::string calendar = "c1") {
  ExportItem item;
  item.event_id = std::move(id);
  item.calendar_id = std::move(calendar);
  item.title = std::move(title);
  item.local_start = {start_date, start_s, 0};
  item.local_end = {end_date, end_s, 0};
  item.instants = ExportInstants{instant_ms(item.local_start), instant_ms(item.local_end)};
  return item;
}

inline std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace qim_app_shared::calendar_export::testing
