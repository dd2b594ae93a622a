#include "calendar_ics/ics_export.h"

#include <memory>

#include "calendar_export/export_gather.h"
#include "calendar_ics/ics_export_uid.h"
#include "calendar_ics/ics_writer.h"
#include "core/civil_time/civil_text.h"
#include "core/civil_time/zone_time.h"
#include "core/horlane/density.h"
#include "core/horlane/event.h"

namespace qim_app_shared::calendar_ics {
namespace {

namespace ct = core::civil_time;
namespace hl = core::horlane;
using calendar_import::DateOnly;
using calendar_import::ImportSourceTime;
using calendar_import::InstantTime;
using calendar_import::LocalTime;

ImportSourceTime bound(std::int64_t ms, const date::time_zone* zone, const std::string& zone_name) {
  if (!zone) return InstantTime{ms};
  const date::sys_seconds instant{std::chrono::seconds{ms / 1000 - (ms % 1000 < 0 ? 1 : 0)}};
  return LocalTime{ct::civil_date_time_text(ct::to_local(*zone, instant)), zone_name};
}

}  // namespace

std::optional<IcsEvent> event_from_row(const core::horlane::EventRow& row) {
  const hl::Event e = hl::decode_event(row);
  if (e.status == "cancelled" || e.id.empty()) return std::nullopt;
  IcsEvent event;
  auto& r = event.record;
  if (e.day_bounds) {
    if (!e.first_date || !e.end_date) return std::nullopt;
    r.start = DateOnly{hl::format_iso_date(*e.first_date)};
    r.end = DateOnly{hl::format_iso_date(*e.end_date)};
  } else {
    if (!e.start_ms) return std::nullopt;
    const std::int64_t end = e.end_ms.value_or(*e.start_ms);
    const date::time_zone* zone = ct::find_zone(e.zone);
    r.start = bound(*e.start_ms, zone, e.zone);
    r.end = bound(end, zone, e.zone);
  }
  r.source_id = e.id;
  r.source_uid = export_uid(r.source_id);
  r.title = e.title;
  r.description = e.description;
  r.location = e.location;
  r.status = e.status == "tentative" ? "tentative" : "confirmed";
  r.transparency = e.availability == hl::Availability::Free ? "transparent" : "opaque";
  const std::string& visibility = e.visibility;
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
