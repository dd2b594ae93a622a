/*
 * Builds the JSON that describes an event to Google: times and text fields come from the event
 * itself, while repeat rule, availability and reminders come from markers in its source JSON. The
 * plain fields are set first, and an unreadable source ends the work there. After that each marker
 * adds its own member, and a failed check returns an error in place of the whole body. The order
 * matters for the zone: start and end must already be objects when a time zone is added to them.
 */
#include "external_calendars/event_payload/google_event_body.h"

#include <date/tz.h>

#include "core/civil_time/zone_time.h"
#include "core/kdSockets/outside_json.h"
#include "external_calendars/event_payload/payload_checks.h"

namespace qim_app_shared::external_calendars::event_payload {
namespace {

using nlohmann::json;
namespace chr = std::chrono;

// Null for a missing member and also for a value that is no object, so lookups can be made on any
// JSON. The pointer refers into `object` and is valid just as long as that lives unchanged.
const json* member(const json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

std::string string_or_empty(const json* value) { return value && value->is_string() ? value->get<std::string>() : ""; }

// The series' zone as Google last gave it ("start"/"timeZone"), or empty.
std::string document_zone(const json& document) {
  const json* start = member(document, "start");
  return start ? string_or_empty(member(*start, "timeZone")) : std::string();
}

std::string compact_date(const Date& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u", int(date.year()), unsigned(date.month()), unsigned(date.day()));
  return text;
}

// 23:59:59 of `until` in `zone`, as UTC "%Y%m%dT%H%M%SZ"; the later instant
// when the clock was set back, an error when it was set forward over it.
qim::Result<std::string> timed_until(const Date& until, const std::string& zone_name) {
  const date::time_zone* zone = core::civil_time::find_zone(zone_name);
  if (!zone) return qim::fail("Repeat time zone is invalid");
  // A date that does not exist is passed on as an empty optional, which the check turns into its
  // error.
  auto end = require_repeat_end(until.ok() ? std::optional<LocalEnd>(LocalEnd{chr::local_days{until}.time_since_epoch()} +
                                                                         chr::hours(23) + chr::minutes(59) +
                                                                         chr::seconds(59))
                                           : std::nullopt);
  if (!end) return tl::unexpected(end.error());
  const auto info = zone->get_info(date::local_seconds{end->time_since_epoch()});
  std::optional<RepeatEndInstant> instant;
  if (info.result == date::local_info::unique) {
    // UTC is local time minus the offset: 23:59:59 at +02:00 is 21:59:59Z.
    instant = RepeatEndInstant{end->time_since_epoch() - info.first.offset};
  } else if (info.result == date::local_info::ambiguous) {
    // `second` holds the offset after the change. When clocks go from +02:00 back to +01:00, it
    // gives 22:59:59Z instead of 21:59:59Z, so the repeated hour still falls inside the series. A
    // skipped local time matches neither branch and leaves `instant` empty.
    instant = RepeatEndInstant{end->time_since_epoch() - info.second.offset};
  }
  auto at = require_existing_repeat_end(instant);
  if (!at) return tl::unexpected(at.error());
  // The UTC day can differ from `until`: the end of 2024-06-10 at -05:00 is written as
  // 20240611T045959Z.
  const auto day = chr::floor<chr::days>(*at);
  const chr::hh_mm_ss time{*at - day};
  char text[24];
  std::snprintf(text, sizeof text, "%sT%02d%02d%02dZ", compact_date(Date{day}).c_str(), int(time.hours().count()),
                int(time.minutes().count()), int(time.seconds().count()));
  return std::string(text);
}

// The "recurrence" of a new repeat rule, or an empty one for "NEVER".
qim::Result<json> recurrence(const json& document, const json& rule, const ExternalEvent& event, json& body) {
  const json* frequency = member(rule, "frequency");
  if (!frequency || !frequency->is_string()) return qim::fail("Repeat frequency is missing");
  const std::string freq = frequency->get<std::string>();
  // Returns before the other checks and before earlier lines are copied, so the body gets an empty
  // list and the old rule's exceptions go too.
  if (freq == "NEVER") return json::array();
  if (freq != "DAILY" && freq != "WEEKLY" && freq != "MONTHLY" && freq != "YEARLY") {
    return qim::fail("Repeat frequency is invalid");
  }
  const json* interval = member(rule, "interval");
  // Demands an integer from 1 to 999; a negative number, a fraction or a number in quotes is
  // refused.
  if (!interval || !interval->is_number_unsigned() || interval->get<std::uint64_t>() < 1 ||
      interval->get<std::uint64_t>() > 999) {
    return qim::fail("Repeat interval is invalid");
  }
  std::string line = "RRULE:FREQ=" + freq + ";INTERVAL=" + std::to_string(interval->get<std::uint64_t>());
  const bool timed = std::holds_alternative<TimedTimes>(event.time);
  // The zone in the source document wins over the event's own, so a changed rule stays in the zone
  // the series already has. An all-day event without a document zone gets an empty one, which is
  // not used below.
  const std::string zone = !document_zone(document).empty() ? document_zone(document)
                           : timed ? std::get<TimedTimes>(event.time).source_time_zone
                                   : std::string();
  // A missing or non-text `until` is no error: the rule then has no end.
  if (const json* until = member(rule, "until"); until && until->is_string()) {
    auto date = parse_date_text(until->get<std::string>());
    if (!date) return qim::fail("Repeat end date is invalid");
    if (!timed) {
      // UNTIL has to be of the same kind as the start: a bare date for all-day events, a UTC
      // instant for timed ones.
      line += ";UNTIL=" + compact_date(*date);
    } else {
      auto text = timed_until(*date, zone);
      if (!text) return tl::unexpected(text.error());
      line += ";UNTIL=" + *text;
    }
  }
  if (timed) {
    // A recurring timed event needs a named zone, since a UTC offset alone cannot tell how its
    // local time follows clock changes.
    body["start"]["timeZone"] = zone;
    body["end"]["timeZone"] = zone;
  }
  json lines = json::array({line});
  if (const json* earlier = member(document, "recurrence"); earlier && earlier->is_array()) {
    for (const auto& entry : *earlier) {
      // Replaces the old rule but carries over the other entries, such as EXDATE lines, after the
      // new one.
      if (entry.is_string() && entry.get<std::string>().rfind("RRULE:", 0) == 0) continue;
      lines.push_back(entry);
    }
  }
  return lines;
}

// Has three outcomes: an error for a bad list, an empty optional when the mode is missing or
// unknown, so that no reminders are sent, or the object to send.
qim::Result<std::optional<json>> reminders(const json& marker) {
  const json* mode = member(marker, "mode");
  if (!mode || !mode->is_string()) return std::nullopt;
  const std::string m = mode->get<std::string>();
  if (m == "none") return json{{"useDefault", false}, {"overrides", json::array()}};
  if (m == "default") return json{{"useDefault", true}};
  if (m != "popup") return std::nullopt;
  const json* list = member(marker, "minutes");
  // A list that is missing, empty or longer than five becomes an empty optional, so all three get
  // the same error.
  auto entries = require_reminder_list(list && list->is_array() && !list->empty() && list->size() <= 5
                                           ? std::optional<json>(*list)
                                           : std::nullopt);
  if (!entries) return tl::unexpected(entries.error());
  auto minutes = reminder_minutes(*entries);
  if (!minutes) return tl::unexpected(minutes.error());
  return json{{"useDefault", false}, {"overrides", reminder_overrides(*minutes)}};
}

}  // namespace

qim::Result<json> build_google_event_body(const ExternalEvent& event) {
  json body = json::object();
  if (const auto* all_day = std::get_if<AllDayTimes>(&event.time)) {
    body["start"] = {{"date", date_text(all_day->start_date)}};
    body["end"] = {{"date", date_text(all_day->end_date_exclusive)}};
  } else {
    const auto& timed = std::get<TimedTimes>(event.time);
    body["start"] = {{"dateTime", utc_query_text(timed.start_utc)}};
    body["end"] = {{"dateTime", utc_query_text(timed.end_utc)}};
  }
  body["summary"] = event.title;
  body["description"] = event.description;
  body["location"] = event.location;

  const json document = core::kd_sockets::parse_outside_json(event.source_json);
  if (document.is_discarded()) return body;

  const bool timed = std::holds_alternative<TimedTimes>(event.time);
  const json* earlier = member(document, "recurrence");
  // An existing series keeps its zone even without a new rule, because start and end were rebuilt
  // above from UTC times and carry none.
  if (timed && earlier && earlier->is_array() && !earlier->empty() && !document_zone(document).empty()) {
    body["start"]["timeZone"] = document_zone(document);
    body["end"]["timeZone"] = document_zone(document);
  }
  if (const json* rule = member(document, "tavik_recurrence_override")) {
    auto lines = recurrence(document, *rule, event, body);
    if (!lines) return tl::unexpected(lines.error());
    body["recurrence"] = std::move(*lines);
  }
  if (const json* availability = member(document, "tavik_availability_override"); availability && availability->is_string()) {
    // Any text other than "free" marks the event as busy.
    body["transparency"] = availability->get<std::string>() == "free" ? "transparent" : "opaque";
  }
  if (const json* marker = member(document, "tavik_reminder_override")) {
    auto shown = reminders(*marker);
    if (!shown) return tl::unexpected(shown.error());
    // The first dereference unwraps the result, the second the optional inside it.
    if (*shown) body["reminders"] = std::move(**shown);
  }
  return body;
}

}  // namespace qim_app_shared::external_calendars::event_payload
