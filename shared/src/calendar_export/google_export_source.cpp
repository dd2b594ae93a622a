/*
 * Turns connected calendars and their events into the plain records the export works on.
 * export_external_calendars reads the calendar rows, whose account and remote id list_events later
 * uses, with a token from access_token, to query Google. Each listed event then passes through
 * export_google_event. A failure at any step is returned with its own error and no partial list.
 */
#include "calendar_export/google_export_source.h"

#include <chrono>
#include <type_traits>
#include <variant>

#include "external_calendars/date_text.h"
#include "external_calendars/google/google_events.h"
#include "external_calendars/google/google_tokens.h"

namespace qim_app_shared::calendar_export {
namespace {

namespace ec = external_calendars;
using std::chrono::milliseconds;

// The range comes from the person's choice of years, which may reach past
// what UtcTime holds; the listing only needs its bounds.
ec::UtcTime utc_from_ms(std::int64_t ms) {
  return ec::utc_time_clamped(std::chrono::sys_time<milliseconds>(milliseconds(ms)));
}

std::int64_t ms_from_utc(ec::UtcTime t) {
  // Floor rounds towards the past even before 1970: half a millisecond before the epoch gives -1,
  // where a plain cast would give 0.
  return std::chrono::floor<milliseconds>(t).time_since_epoch().count();
}

}  // namespace

qim::Result<std::string> GoogleExportSource::access_token(const std::string& account) {
  auto access = ec::google::google_access_token(account);
  if (!access) return tl::unexpected(access.error());
  return std::move(access->access_token);
}

qim::Result<std::vector<ExportGoogleEvent>> GoogleExportSource::list_events(const std::string& token,
                                                                           const ExportExternalCalendar& calendar,
                                                                           std::int64_t start_ms, std::int64_t end_ms) {
  // The token must have been issued for calendar.account, since the two are paired here unchecked.
  const ec::google::GoogleAccess access{calendar.account, token};
  auto listed = ec::google::google_list_events(access, calendar.remote_id, utc_from_ms(start_ms), utc_from_ms(end_ms));
  if (!listed) return tl::unexpected(listed.error());
  std::vector<ExportGoogleEvent> events;
  events.reserve(listed->size());
  // Events are filed under the local calendar.id, while the query above used remote_id.
  for (auto& e : *listed) events.push_back(export_google_event(std::move(e), calendar.id));
  return events;
}

ExportGoogleEvent export_google_event(ec::ExternalEvent event, const std::string& calendar) {
  ExportGoogleEvent out;
  out.local_id = std::move(event.id);
  out.calendar_local_id = calendar;
  out.title = std::move(event.title);
  out.location = std::move(event.location);
  std::visit(
      [&](const auto& times) {
        using T = std::decay_t<decltype(times)>;
        // All-day events carry only dates, with an exclusive end: a single day on 3 May ends on 4
        // May. Their millisecond fields are not set here.
        if constexpr (std::is_same_v<T, ec::AllDayTimes>) {
          out.all_day = true;
          out.start_date = times.start_date;
          out.end_date = times.end_date_exclusive;
        } else {
          out.start_ms = ms_from_utc(times.start_utc);
          out.end_ms = ms_from_utc(times.end_utc);
        }
      },
      event.time);
  return out;
}

qim::Result<std::vector<ExportExternalCalendar>> export_external_calendars(ec::ExternalStoreSlot& slot) {
  auto store = ec::ExternalCalendarStore::open(slot);
  if (!store) return tl::unexpected(store.error());
  auto rows = store->list_calendars();
  if (!rows) return tl::unexpected(rows.error());
  std::vector<ExportExternalCalendar> calendars;
  calendars.reserve(rows->size());
  for (auto& row : *rows) {
    // Values are matched to fields by position, so reordering the struct's strings would silently
    // swap them. Every source other than Google becomes kind 1.
    calendars.push_back({std::move(row.id), std::move(row.name), std::move(row.color_hex), std::move(row.account),
                         std::move(row.remote_id),
                         std::uint8_t(row.source == ec::ExternalCalendarSource::Google ? 0 : 1)});
  }
  return calendars;
}

}  // namespace qim_app_shared::calendar_export
