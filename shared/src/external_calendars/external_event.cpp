/*
 * Checks a cached event's interval and writes the event as a JSON object whose members match the
 * columns of the events table. external_event_row_from_event fills either the date pair or the
 * instant pair, and event_rows_json joins the serialized rows into one array. A row borrows its
 * event by pointer, so the events must stay in place until the JSON has been written.
 */
#include "external_calendars/external_event.h"

#include "core/kdSockets/json_writer.h"

namespace qim_app_shared::external_calendars {

using core::kd_sockets::append_json_string;
using core::kd_sockets::write_json_optional_string_field;

qim::Result<ExternalEventRow> external_event_row_from_event(const ExternalEvent& event) {
  ExternalEventRow row;
  row.event = &event;
  if (const auto* all_day = std::get_if<AllDayTimes>(&event.time)) {
    // The end is exclusive, so equal dates cover no day and are refused: a one-day event on 3 May
    // needs 4 May as its end.
    if (!(all_day->start_date < all_day->end_date_exclusive)) return qim::fail("Invalid all day event interval");
    row.all_day = true;
    row.start_date = date_text(all_day->start_date);
    row.end_date_exclusive = date_text(all_day->end_date_exclusive);
    return row;
  }
  const auto& timed = std::get<TimedTimes>(event.time);
  if (!(timed.start_utc < timed.end_utc)) return qim::fail("Invalid timed event interval");
  row.start_utc = utc_to_rfc3339(timed.start_utc);
  row.end_utc = utc_to_rfc3339(timed.end_utc);
  row.source_time_zone = timed.source_time_zone;
  return row;
}

// Needs `event` to be set, as external_event_row_from_event does. text_field leaves a trailing
// comma, so a member must follow each of its calls.
void ExternalEventRow::serialize(std::string& out) const {
  const auto text_field = [&out](std::string_view key, std::string_view value) {
    out += '"';
    out += key;
    out += "\":";
    append_json_string(out, value);
    out += ',';
  };
  out += '{';
  text_field("id", event->id);
  text_field("calendar_id", event->calendar_id);
  text_field("remote_id", event->remote_id);
  text_field("title", event->title);
  text_field("description", event->description);
  text_field("location", event->location);
  out += all_day ? "\"all_day\":true" : "\"all_day\":false";
  // Members have already been written, and all_day left no comma behind it; `first` starts as
  // false to tell the optional writer so.
  bool first = false;
  write_json_optional_string_field(out, first, "start_date", start_date);
  write_json_optional_string_field(out, first, "end_date_exclusive", end_date_exclusive);
  write_json_optional_string_field(out, first, "start_utc", start_utc);
  write_json_optional_string_field(out, first, "end_utc", end_utc);
  out += ',';
  text_field("source_time_zone", source_time_zone);
  out += "\"source_json\":";
  append_json_string(out, event->source_json);
  out += '}';
}

std::string event_rows_json(const std::vector<ExternalEventRow>& rows) {
  std::string out = "[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i) out += ',';
    rows[i].serialize(out);
  }
  out += ']';
  return out;
}

}  // namespace qim_app_shared::external_calendars
