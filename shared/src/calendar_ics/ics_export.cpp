#include "calendar_ics/ics_export.h"

#include <memory>

#include "calendar_export/export_gather.h"
#include "calendar_ics/ics_export_uid.h"
#include "calendar_ics/ics_writer.h"
#include "core/calendar_store/row_columns/row_columns.h"
#include "core/civil_time/civil_text.h"
#include "core/civil_time/zone_time.h"

namespace qim_app_shared::calendar_ics {
namespace {

namespace ct = core::civil_time;
namespace column = qim_app_shared::core::calendar_store::event_column;
using calendar_import::DateOnly;
using calendar_import::ImportSourceTime;
using calendar_import::InstantTime;
using calendar_import::LocalTime;

const std::string& at(const core::horlane::EventRow& row, std::size_t index) {
  static const std::string kEmpty;
  return index < row.size() ? row[index] : kEmpty;
}

std::optional<std::int64_t> number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::size_t used = 0;
  try {
    const long long value = std::stoll(text, &used);
    if (used != text.size()) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

ImportSourceTime bound(std::int64_t ms, const date::time_zone* zone, const std::string& zone_name) {
  if (!zone) return InstantTime{ms};
  const date::sys_seconds instant{std::chrono::seconds{ms / 1000 - (ms % 1000 < 0 ? 1 : 0)}};
  return LocalTime{ct::civil_date_time_text(ct::to_local(*zone, instant)), zone_name};
}

}  // namespace

std::optional<IcsEvent> event_from_row(const core::horlane::EventRow& row) {
  if (at(row, column::status) == "cancelled" || at(row, column::id).empty()) return std::nullopt;
  IcsEvent event;
  auto& r = event.record;
  const std::string& first = at(row, column::first_date);
  const std::string& after = at(row, column::end_date);
  if (!first.empty() && !after.empty()) {
    if (!ct::parse_civil(first, ct::CivilPattern::Date) || !ct::parse_civil(after, ct::CivilPattern::Date)) {
      return std::nullopt;
    }
    r.start = DateOnly{first};
    r.end = DateOnly{after};
  } else {
    const auto start = number(at(row, column::start));
    if (!start) return std::nullopt;
    const std::int64_t end = number(at(row, column::end)).value_or(*start);
    const std::string& zone_name = at(row, column::zone);
    const date::time_zone* zone = ct::find_zone(zone_name);
    r.start = bound(*start, zone, zone_name);
    r.end = bound(end, zone, zone_name);
  }
  r.source_id = at(row, column::id);
  r.source_uid = export_uid(r.source_id);
  r.title = at(row, column::title);
  r.description = at(row, column::description);
  r.location = at(row, column::location);
  r.status = at(row, column::status) == "tentative" ? "tentative" : "confirmed";
  r.transparency = at(row, column::transparency) == "transparent" ? "transparent" : "opaque";
  const std::string& visibility = at(row, column::visibility);
  r.visibility = visibility == "private" || visibility == "public" || visibility == "confidential" ? visibility : "default";
  return event;
}

qim::Result<std::vector<IcsEvent>> list_calendar_events(const core::horlane::HorlaneClient& client,
                                                        const std::string& calendar_id, std::int64_t start_ms,
                                                        std::int64_t end_ms) {
  calendar_export::FetchQuery query;
  query.calendar_ids = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{calendar_id});
  query.start_ms = start_ms;
  query.end_ms = end_ms;
  auto rows = calendar_export::list_query_rows(client, query, [] { return false; });
  if (!rows) return tl::unexpected(rows.error());
  std::vector<IcsEvent> events;
  for (const auto& row : *rows) {
    if (auto event = event_from_row(row)) events.push_back(std::move(*event));
  }
  return events;
}

std::string ics_file_name(const std::string& calendar_name) {
  std::string name;
  for (char c : calendar_name) name.push_back(c == '/' || c == '\\' || (c >= 0 && c < 0x20) ? '_' : c);
  if (name.empty() || name == "." || name == "..") name = "calendar";
  return name + ".ics";
}

file_dialog::SaveOutcome save_ics_with_dialog(file_dialog::FileDialogs& dialogs, const std::string& suggested_name,
                                              const std::vector<IcsEvent>& events, std::int64_t stamp_ms) {
  return file_dialog::save_file_with_dialog(dialogs, suggested_name, "text/calendar", write_ics(events, stamp_ms));
}

}  // namespace qim_app_shared::calendar_ics
