#include "core/horlane/event.h"

#include <type_traits>
#include <utility>

#include "base/ymd_date.h"
#include "core/horlane/density.h"
#include "core/calendar_store/row_columns/row_columns.h"

namespace qim_app_shared::core::horlane {
namespace {

namespace event_column = qim_app_shared::core::calendar_store::event_column;

Availability availability_of(const std::string& text) {
  if (text == "opaque") return Availability::Busy;
  if (text == "transparent") return Availability::Free;
  return Availability::Unstated;
}

std::string availability_text(Availability a) {
  switch (a) {
    case Availability::Busy:
      return "opaque";
    case Availability::Free:
      return "transparent";
    case Availability::Unstated:
      break;
  }
  return {};
}

// Texts taken from `row`: by copy from a const row, by move from one given away.
template <typename Row>
Event decode(Row&& row) {
  auto take = [&](std::size_t i) -> std::string {
    if (i >= row.size()) return {};
    if constexpr (std::is_const_v<std::remove_reference_t<Row>>) {
      return row[i];
    } else {
      return std::move(row[i]);
    }
  };
  auto at = [&](std::size_t i) -> const std::string& { return text_at(row, i); };
  // The typed fields first: the texts below may be moved out of the row.
  Event e;
  e.start_ms = read_signed(at(event_column::start));
  e.end_ms = read_signed(at(event_column::end));
  e.all_day = at(event_column::all_day) == "1";
  e.availability = availability_of(at(event_column::transparency));
  e.first_date = qim::parse_ymd(at(event_column::first_date));
  e.end_date = qim::parse_ymd(at(event_column::end_date));
  e.day_bounds = !at(event_column::first_date).empty() && !at(event_column::end_date).empty();
  e.reminders_flag = at(event_column::reminders_flag) == "1";
  e.waiting = at(event_column::status) == event_column::waiting_status;
  e.id = take(event_column::id);
  e.calendar_id = take(event_column::calendar_id);
  e.status = take(event_column::status);
  e.kind = take(event_column::kind);
  e.title = take(event_column::title);
  e.description = take(event_column::description);
  e.location = take(event_column::location);
  e.visibility = take(event_column::visibility);
  e.zone = take(event_column::zone);
  e.local_start = take(event_column::local_start);
  e.local_end = take(event_column::local_end);
  e.repeat_rule = take(event_column::repeat_rule);
  e.series_id = take(event_column::series_id);
  e.occurrence_detail = take(event_column::occurrence_detail);
  e.occurrence_key = take(event_column::occurrence_key);
  e.version = take(event_column::version);
  e.reminder_owner = take(event_column::reminder_owner);
  return e;
}

}  // namespace

Event decode_event(const EventRow& row) { return decode(row); }

Event decode_event(EventRow&& row) { return decode(row); }

EventRow encode_event(const Event& e) {
  EventRow row(kEventRowColumns);
  auto instant = [](const std::optional<std::int64_t>& ms) { return ms ? decimal(*ms) : std::string(); };
  auto day = [](const std::optional<std::chrono::year_month_day>& d) { return d ? format_iso_date(*d) : std::string(); };
  row[event_column::id] = e.id;
  row[event_column::calendar_id] = e.calendar_id;
  row[event_column::status] = e.status;
  row[event_column::kind] = e.kind;
  row[event_column::title] = e.title;
  row[event_column::description] = e.description;
  row[event_column::location] = e.location;
  row[event_column::start] = instant(e.start_ms);
  row[event_column::end] = instant(e.end_ms);
  row[event_column::all_day] = e.all_day ? "1" : "0";
  row[event_column::transparency] = availability_text(e.availability);
  row[event_column::visibility] = e.visibility;
  row[event_column::zone] = e.zone;
  row[event_column::local_start] = e.local_start;
  row[event_column::local_end] = e.local_end;
  row[event_column::repeat_rule] = e.repeat_rule;
  row[event_column::series_id] = e.series_id;
  row[event_column::occurrence_detail] = e.occurrence_detail;
  row[event_column::occurrence_key] = e.occurrence_key;
  row[event_column::version] = e.version;
  row[event_column::reminder_owner] = e.reminder_owner;
  row[event_column::first_date] = day(e.first_date);
  row[event_column::end_date] = day(e.end_date);
  if (e.reminders_flag) row[event_column::reminders_flag] = "1";
  return row;
}

}  // namespace qim_app_shared::core::horlane
