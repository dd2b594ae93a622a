/*
 * Builds the event for an edit by comparing two slots, the occurrence's original start and the
 * master's own start. When they are equal the series goes back as it came. Otherwise the selected
 * occurrence's times and texts replace the master's, and the source JSON becomes the master's with
 * the tavik_split_* members added. The save reads those members back out of `source_json`, so a
 * renamed member must be renamed there too.
 */
#include "external_calendars/google_series/occurrence_snapshot.h"

#include "core/kdSockets/outside_json.h"
#include "external_calendars/date_text.h"
#include "external_calendars/google_series/series_markers.h"
#include "oauth_loopback/pkce.h"

namespace qim_app_shared::external_calendars::google_series {
namespace {

using nlohmann::json;

// Floors rather than truncates, so an instant before 1970 still gets a non-negative time of day:
// one second before the epoch becomes day -1 with 86399 seconds.
RecurrenceSlot slot_of(UtcTime instant) {
  const auto day = date::floor<date::days>(date::sys_time<std::chrono::nanoseconds>(instant.time_since_epoch()));
  const auto rest = instant.time_since_epoch() - day.time_since_epoch();
  const auto seconds = date::floor<std::chrono::seconds>(rest);
  return {day, static_cast<std::int32_t>(seconds.count()),
          static_cast<std::int32_t>((rest - seconds).count())};
}

date::sys_days day_of(const Date& d) { return date::sys_days(std::chrono::sys_days(d).time_since_epoch()); }

// JSON null and other non-objects pass here; callers that need an object check for it themselves.
qim::Result<json> parse(const std::string& text) {
  json value = core::kd_sockets::parse_outside_json(text);
  if (value.is_discarded()) return qim::fail("Google event JSON is invalid");
  return value;
}

}  // namespace

qim::Result<RecurrenceSlot> recurrence_slot_from_time(const json& time) {
  // "date" wins when both members are present, and an unreadable one is an error, not a reason to
  // try "dateTime".
  const json day = member_or_null(time, "date");
  if (day.is_string()) {
    auto read = parse_date_text(day.get<std::string>());
    if (!read) return tl::unexpected(read.error());
    return RecurrenceSlot{day_of(*read), 0, 0};
  }
  const json instant = member_or_null(time, "dateTime");
  if (instant.is_string()) {
    auto read = parse_rfc3339(instant.get<std::string>());
    if (!read) return tl::unexpected(read.error());
    return slot_of(*read);
  }
  return qim::fail("Google recurrence slot is missing");
}

qim::Result<ExternalEvent> snapshot_google_occurrence(ExternalEvent series, const ExternalEvent& selected) {
  auto occurrence = parse(selected.source_json);
  if (!occurrence) return tl::unexpected(occurrence.error());
  auto master = parse(series.source_json);
  if (!master) return tl::unexpected(master.error());
  if (!string_member_is(*occurrence, "recurringEventId", series.remote_id))
    return qim::fail("Google occurrence belongs to another series");
  // The original start names the occurrence's place in the series even after the occurrence itself
  // was moved.
  auto boundary = recurrence_slot_from_time(member_or_null(*occurrence, "originalStartTime"));
  if (!boundary) return tl::unexpected(boundary.error());
  const RecurrenceSlot master_start =
      std::holds_alternative<AllDayTimes>(series.time)
          ? RecurrenceSlot{day_of(std::get<AllDayTimes>(series.time).start_date), 0, 0}
          : slot_of(std::get<TimedTimes>(series.time).start_utc);
  if (*boundary < master_start) return qim::fail("Selected occurrence precedes the Google master");
  if (*boundary == master_start) return series;
  if (master->is_null()) *master = json::object();
  if (!master->is_object()) return qim::fail("Google event JSON is invalid");

  // The random value makes each snapshot's source JSON differ. As `series_request_key` hashes that
  // JSON, saving one snapshot twice gives the same key, while reopening the occurrence gives a new
  // one.
  auto request = oauth_loopback::random_uuid_hex(1, "Could not draw a random Google change identity");
  if (!request) return tl::unexpected(request.error());
  // Copied before the markers go in, so the recorded master is the one that was read.
  const json original = *master;
  (*master)["tavik_split_master"] = original;
  (*master)["tavik_split_selected"] = *occurrence;
  (*master)["tavik_split_original"] = member_or_null(*occurrence, "originalStartTime");
  (*master)["tavik_split_request"] = *request;
  (*master)["tavik_edit_scope"] = "following";
  // A member the occurrence lacks keeps the master's value.
  if (occurrence->is_object()) {
    for (const char* name : {"reminders", "transparency"})
      if (occurrence->contains(name)) (*master)[name] = (*occurrence)[name];
  }
  series.time = selected.time;
  series.title = selected.title;
  series.description = selected.description;
  series.location = selected.location;
  series.source_json = master->dump();
  return series;
}

}  // namespace qim_app_shared::external_calendars::google_series
