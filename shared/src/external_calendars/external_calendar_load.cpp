/*
 * Turns the cached calendars and events into the rows of the calendar views' store and prepares a
 * snapshot from them. external_calendar_load_task wraps load_external_calendars, which lists
 * calendars, then events, and passes both through the two converters to
 * prepare_external_calendars. The first failed read ends the load, so a snapshot is not built from
 * half the data. The zone and request key travel with the result so that its receiver can tell
 * what it was built for.
 */
#include "external_calendars/external_calendar_load.h"

#include "core/horlane/calendar.h"
#include "core/horlane/event.h"

namespace qim_app_shared::external_calendars {
namespace {

// Floor rounds towards the past on both sides of 1970: 1.5 ms before the epoch gives -2, where a
// plain duration cast would give -1.
std::int64_t epoch_ms(UtcTime time) {
  return std::chrono::floor<std::chrono::milliseconds>(time).time_since_epoch().count();
}

}  // namespace

std::vector<core::horlane::Calendar> external_store_calendars(const std::vector<ExternalCalendar>& calendars) {
  std::vector<core::horlane::Calendar> held;
  held.reserve(calendars.size());
  for (const auto& calendar : calendars) {
    held.push_back(core::horlane::owned_calendar(calendar.id, calendar.name, calendar.color_hex));
  }
  return held;
}

std::vector<calendar_db::EventRow> external_event_rows(const std::vector<ExternalEvent>& events,
                                                       const std::string& zone) {
  std::vector<calendar_db::EventRow> rows;
  rows.reserve(events.size());
  for (const auto& event : events) {
    core::horlane::Event shown;
    shown.id = event.id;
    shown.calendar_id = event.calendar_id;
    shown.status = "confirmed";
    shown.kind = "event";
    shown.title = event.title;
    shown.description = event.description;
    shown.location = event.location;
    if (const auto* all_day = std::get_if<AllDayTimes>(&event.time)) {
      // Both bounds are day starts and the end date is exclusive, so an event on 3 May alone runs
      // from the start of 3 May to the start of 4 May in `zone`. Another zone gives other
      // instants, which is why the rows are valid for one zone.
      shown.start_ms = epoch_ms(window_bound_utc(all_day->start_date, zone));
      shown.end_ms = epoch_ms(window_bound_utc(all_day->end_date_exclusive, zone));
      shown.all_day = true;
    } else {
      const auto& timed = std::get<TimedTimes>(event.time);
      shown.start_ms = epoch_ms(timed.start_utc);
      shown.end_ms = epoch_ms(timed.end_utc);
    }
    rows.push_back(calendar_db::make_event_row(core::horlane::encode_event(shown)));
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
  auto snapshot = calendar_store.prepare_external_calendars(external_store_calendars(*calendars),
                                                            external_event_rows(*events, zone));
  return ExternalCalendarLoad{zone, request_key, std::move(snapshot)};
}

void external_calendar_load_task(std::shared_ptr<client_task::TaskSlot<ExternalCalendarLoad>> slot,
                                 std::uint64_t generation, ExternalCalendarStore store,
                                 calendar_db::CalendarHandle calendar_store, std::string zone,
                                 std::uint64_t request_key) {
  // The arguments are held by value, so the task does not depend on its caller's variables. Both
  // outcomes finish the slot under the same `generation`.
  auto loaded = load_external_calendars(store, calendar_store, zone, request_key);
  if (!loaded) {
    slot->finish(generation, tl::unexpected(loaded.error().message));
    return;
  }
  slot->finish(generation, std::move(*loaded));
}

}  // namespace qim_app_shared::external_calendars
