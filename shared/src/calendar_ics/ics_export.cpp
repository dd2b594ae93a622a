#include "calendar_ics/ics_export.h"

#include <memory>

#include "calendar_export/export_gather.h"
#include "calendar_ics/ics_export_series.h"
#include "calendar_ics/ics_export_uid.h"
#include "calendar_ics/ics_vtimezone.h"
#include "calendar_ics/ics_writer.h"
#include "core/civil_time/civil_text.h"
#include "core/civil_time/zone_time.h"
#include "core/horlane/density.h"
#include "core/horlane/edit_context/edit_context.h"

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
  return LocalTime{ct::civil_date_time_text(ct::to_local(*zone, ct::instant_of_ms(ms))), zone_name};
}

// The wall clock shows this instant's time twice (the hour after clocks go
// back), so the time alone would not say which of the two is meant.
bool repeated_wall_time(const date::time_zone& zone, std::int64_t ms) {
  return ct::map_local(zone, ct::to_local(zone, ct::instant_of_ms(ms))).match == ct::LocalMatch::Repeated;
}

}  // namespace

std::optional<IcsEvent> ics_event_of(const hl::Event& e) {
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
    // An event whose start or end the zone's wall clock names ambiguously is
    // written in UTC, both bounds alike: every reader then gets the same
    // instants, and none shows a start and an end in two different zones.
    // A zone that is UTC all along needs no zone described either.
    if (zone && (is_fixed_utc(*zone) || repeated_wall_time(*zone, *e.start_ms) || repeated_wall_time(*zone, end))) {
      zone = nullptr;
    }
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

qim::Result<std::vector<hl::Event>> list_service_events(const hl::HorlaneClient& client, const std::string& calendar_id,
                                                     std::int64_t start_ms, std::int64_t end_ms) {
  calendar_export::FetchQuery query;
  query.calendar_ids = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{calendar_id});
  query.start_ms = start_ms;
  query.end_ms = end_ms;
  return calendar_export::list_query_events(client, query, [] { return false; });
}

qim::Result<std::vector<IcsEvent>> list_calendar_events(const core::horlane::HorlaneClient& client,
                                                        const std::string& calendar_id, std::int64_t start_ms,
                                                        std::int64_t end_ms) {
  auto listed = list_service_events(client, calendar_id, start_ms, end_ms);
  if (!listed) return tl::unexpected(listed.error());
  // A series that began before the range: its master, as the service holds it.
  const auto master_of = [&](const std::string& series_id) -> std::optional<hl::Event> {
    namespace ec = core::horlane::edit_context;
    auto context = ec::load_event_edit_context(client, series_id, std::optional<hl::SentEvent>(), ec::EditScope::All);
    if (!context) return std::nullopt;
    const hl::Event& master = context->event.event();
    if (master.id != series_id || master.calendar_id != calendar_id) return std::nullopt;
    return master;
  };
  return events_from_listing(*listed, start_ms, end_ms, master_of);
}

std::string file_name_characters(const std::string& text) {
  std::string out;
  for (char c : text) out.push_back(c == '/' || c == '\\' || (c >= 0 && c < 0x20) || c == 0x7f ? '_' : c);
  return out;
}

std::string ics_file_name(const std::string& calendar_name) {
  // Some file systems hold no more than 255 bytes a name: the calendar's
  // part is cut at a character's start well before that.
  constexpr std::size_t kMostNameBytes = 200;
  std::string name = file_name_characters(calendar_name);
  if (name.size() > kMostNameBytes) {
    std::size_t cut = kMostNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  const auto first = name.find_first_not_of(' ');
  name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(' ') - first + 1);
  if (name.empty() || name == "." || name == "..") name = "calendar";
  return name + ".ics";
}

file_dialog::SaveOutcome save_ics_with_dialog(file_dialog::FileDialogs& dialogs, const std::string& title,
                                              const std::string& suggested_name, const std::vector<IcsEvent>& events,
                                              std::int64_t stamp_ms) {
  return file_dialog::save_file_with_dialog(dialogs, title, suggested_name, "text/calendar",
                                            write_ics(events, stamp_ms));
}

}  // namespace qim_app_shared::calendar_ics
