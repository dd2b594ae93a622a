#include "external_calendars/external_calendar_load.h"

namespace qim_app_shared::external_calendars {
namespace {

std::string epoch_ms(UtcTime time) {
  return std::to_string(
      std::chrono::floor<std::chrono::milliseconds>(time).time_since_epoch().count());
}

}  // namespace

std::vector<calendar_db::CalendarRow> external_calendar_rows(const std::vector<ExternalCalendarRow>& calendars) {
  std::vector<calendar_db::CalendarRow> rows;
  rows.reserve(calendars.size());
  for (const auto& calendar : calendars) {
    namespace column = calendar_db::calendar_column;
    calendar_db::CalendarRow row(18);
    row[column::id] = calendar.id;
    row[column::name] = calendar.name;
    row[column::colour] = calendar.color_hex;
    row[column::role] = "owner";

    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<calendar_db::EventRow> external_event_rows(const std::vector<ExternalEvent>& events,
                                                       const std::string& zone) {
  namespace column = calendar_db::event_column;
  std::vector<calendar_db::EventRow> rows;
  rows.reserve(events.size());
  for (const auto& event : events) {
    std::vector<std::string> columns(calendar_db::kEventColumns);
    columns[column::id] = event.id;
    columns[column::calendar_id] = event.calendar_id;
    columns[column::status] = "confirmed";
    columns[column::kind] = "event";
    columns[column::title] = event.title;
    columns[column::description] = event.description;
    columns[column::location] = event.location;
    if (const auto* all_day = std::get_if<AllDayTimes>(&event.time)) {
      columns[column::start] = epoch_ms(window_bound_utc(all_day->start_date, zone));
      columns[column::end] = epoch_ms(window_bound_utc(all_day->end_date_exclusive, zone));
      columns[column::all_day] = "1";
    } else {
      const auto& timed = std::get<TimedTimes>(event.time);
      columns[column::start] = epoch_ms(timed.start_utc);
      columns[column::end] = epoch_ms(timed.end_utc);
      columns[column::all_day] = "0";
    }
    rows.push_back(calendar_db::make_event_row(std::move(columns)));
  }
  return rows;
}

qim::Result<ExternalCalendarLoad> load_external_calendars(const ExternalCalendarStore& store,
                                                          const calendar_db::CalendarHandle& calendar_store,
                                                          const std::string& zone, std::uint64_t request_key) {
  auto calendars = store.list_calendars();
  if (!calendars) return tl::unexpected(calendars.error());
  auto events = list_events(store, std::nullopt);
  if (!events) return tl::unexpected(events.error());
  auto snapshot =
      calendar_store.prepare_external_snapshot(external_calendar_rows(*calendars), external_event_rows(*events, zone));
  return ExternalCalendarLoad{zone, request_key, std::move(snapshot)};
}

void external_calendar_load_task(std::shared_ptr<client_task::TaskSlot<ExternalCalendarLoad>> slot,
                                 std::uint64_t generation, ExternalCalendarStore store,
                                 calendar_db::CalendarHandle calendar_store, std::string zone,
                                 std::uint64_t request_key) {
  auto loaded = load_external_calendars(store, calendar_store, zone, request_key);
  if (!loaded) {
    slot->finish(generation, tl::unexpected(loaded.error().message));
    return;
  }
  slot->finish(generation, std::move(*loaded));
}

}  // namespace qim_app_shared::external_calendars
