/*
 * Converts raw Google event items into import records in several passes over the same list.
 * Deleted singles and series are collected first, then singles and masters are read, and only then
 * the overrides, which need their master's zone, length and fields whatever the order of the
 * items. Extra occurrences derived from a master's recurrence lines are held back until the end
 * and dropped where an override already covers their slot. The first item that cannot be read
 * fails the whole conversion.
 */
#include "calendar_import/google_import_source.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <date/tz.h>
#include <nlohmann/json.hpp>

#include "calendar_import/import_error.h"
#include "calendar_import/google_item_fields.h"
#include "core/civil_time/civil_text.h"
#include "core/civil_time/zone_time.h"
#include "external_calendars/date_text.h"

namespace qim_app_shared::calendar_import {
namespace {

using nlohmann::json;
namespace ct = core::civil_time;

std::string or_default(std::string text, const char* fallback) { return text.empty() ? fallback : text; }

void read_texts(const json& item, ImportSourceEvent& record) {
  record.title = or_default(text_member(item, "summary"), "Untitled event");
  record.description = text_member(item, "description");
  record.location = text_member(item, "location");
  record.status = or_default(text_member(item, "status"), "confirmed");
  record.visibility = or_default(text_member(item, "visibility"), "default");
  record.transparency = or_default(text_member(item, "transparency"), "opaque");
}

// Start and end share one zone, the one chosen by the caller; a separate zone named in the end
// member is not consulted. The record is changed only after both have been read.
qim::Result<void> read_bounds(const json& item, const NamedZone& zone, bool as_local, ImportSourceEvent& record) {
  auto start = read_google_event_time(member(item, "start"), zone, as_local);
  if (!start) return tl::unexpected(start.error());
  auto end = read_google_event_time(member(item, "end"), zone, as_local);
  if (!end) return tl::unexpected(end.error());
  record.start = std::move(*start);
  record.end = std::move(*end);
  return {};
}

// The bounds of a deleted occurrence: the master's length laid on the slot.
qim::Result<void> cancelled_bounds(const ImportSourceEvent& master, const std::string& slot, ImportSourceEvent& out) {
  // Masters are read as local times or dates, so an instant is not expected here; that, or a mix
  // of a time and a date, ends in the error below.
  const auto* start_local = std::get_if<LocalTime>(&master.start);
  const auto* end_local = std::get_if<LocalTime>(&master.end);
  const auto* start_date = std::get_if<DateOnly>(&master.start);
  const auto* end_date = std::get_if<DateOnly>(&master.end);
  const bool timed = start_local && end_local;
  if (!timed && !(start_date && end_date)) return qim::fail("Cancelled occurrence has no valid master bounds");
  const auto pattern = timed ? ct::CivilPattern::DateTime : ct::CivilPattern::Date;
  auto at = ct::parse_civil(slot, pattern);
  if (!at) return tl::unexpected(at.error());
  auto from = ct::parse_civil(timed ? start_local->local : start_date->date, pattern);
  if (!from) return tl::unexpected(from.error());
  auto to = ct::parse_civil(timed ? end_local->local : end_date->date, pattern);
  if (!to) return tl::unexpected(to.error());
  // The length is measured on the wall clock, without zone offsets. A master from 09:00 to 10:30
  // gives 5,400 seconds, so a slot at 09:00 on another day ends at 10:30 there, even when the
  // clocks change in between.
  auto moved = ct::add_civil_seconds(*at, (*to - *from).count());
  if (!moved) return qim::fail("Cancelled occurrence ends outside the supported dates");
  if (timed) {
    out.start = LocalTime{slot, start_local->time_zone};
    out.end = LocalTime{ct::civil_date_time_text(*moved), start_local->time_zone};
  } else {
    out.start = DateOnly{slot};
    out.end = DateOnly{ct::civil_date_text(*moved)};
  }
  return {};
}

}  // namespace

// Returns a date for an all-day value, an instant for a time with an offset, and a local time for
// one without. With as_local set, the instant is turned into the zone's wall time instead, so the
// result is then never an InstantTime; read_google_import_source relies on this for recurrence
// slots.
qim::Result<ImportSourceTime> read_google_event_time(const json& time, const NamedZone& zone, bool as_local) {
  const json& day = member(time, "date");
  if (day.is_string()) {
    const std::string& text = day.get_ref<const std::string&>();
    auto parsed = ct::parse_civil(text, ct::CivilPattern::Date);
    if (!parsed) return tl::unexpected(import_error_with_cause("Invalid Google all-day date", parsed.error()));
    return DateOnly{text};
  }
  const json& moment = member(time, "dateTime");
  if (!moment.is_string()) return qim::fail("Google event has no time bounds");
  const std::string& text = moment.get_ref<const std::string&>();
  // Whole seconds and milliseconds hold every year the text can name.
  if (auto instant = external_calendars::parse_rfc3339_wide(text)) {
    // 2024-07-01T16:00:00Z in America/New_York becomes 12:00 on that day. Fractions of a second
    // are dropped here, while the instant below keeps whole milliseconds, so .1239 counts as 123.
    if (as_local) return LocalTime{ct::civil_date_time_text(ct::to_local(*zone.zone, instant->seconds)), zone.name};
    const std::chrono::sys_time<std::chrono::milliseconds> at =
        instant->seconds + std::chrono::milliseconds(instant->nanoseconds / 1'000'000);
    return InstantTime{at.time_since_epoch().count()};
  }
  auto wall = ct::parse_civil(text, ct::CivilPattern::DateTime);
  if (!wall) return tl::unexpected(wall.error());
  return LocalTime{ct::civil_date_time_text(*wall), zone.name};
}

qim::Result<std::vector<ImportSourceEvent>> read_google_import_source(std::vector<json> items,
                                                                      const NamedZone& fallback) {
  // Deleted single events and deleted whole series.
  std::unordered_set<std::string> cancelled;
  for (const auto& item : items) {
    // An id-less deletion names nothing: it must not hide every other
    // id-less item, which the review then shows as excluded instead.
    const std::string id = text_member(item, "id");
    // A deletion that names a series is only one cancelled occurrence, so it stays out of this set
    // and later becomes an exception.
    if (text_member(item, "status") == "cancelled" && text_member(item, "recurringEventId").empty() && !id.empty()) {
      cancelled.insert(id);
    }
  }

  std::vector<ImportSourceEvent> records;
  std::unordered_map<std::string, std::size_t> masters;
  std::vector<ImportSourceEvent> periods_aside;
  for (const auto& item : items) {
    if (!text_member(item, "recurringEventId").empty()) continue;
    ImportSourceEvent record;
    record.source_id = text_member(item, "id");
    if (cancelled.count(record.source_id)) continue;
    // Such an item is not in the set above, and reading on could fail the import, as a deletion
    // need not carry time bounds.
    if (record.source_id.empty() && text_member(item, "status") == "cancelled") continue;
    const json& recurrence = member(item, "recurrence");
    // An empty recurrence array counts as none, which makes the event a single one.
    const bool master = recurrence.is_array() && !recurrence.empty();
    NamedZone zone = fallback;
    const std::string zone_name = text_member(member(item, "start"), "timeZone");
    if (!zone_name.empty()) {
      zone.zone = ct::find_zone(zone_name);
      zone.name = zone_name;
      if (!zone.zone) return qim::fail("Google recurrence timezone is unsupported");
    }
    // A master keeps wall times, because a repeating event stays at the same local hour when the
    // zone's offset changes; a single event keeps its exact instant.
    if (auto bounds = read_bounds(item, zone, master, record); !bounds) return tl::unexpected(bounds.error());
    record.source_uid = text_member(item, "iCalUID");
    record.event_type = text_member(item, "eventType");
    read_texts(item, record);
    auto attendees = read_google_attendees(item);
    if (!attendees) return tl::unexpected(attendees.error());
    record.attendees = std::move(*attendees);
    record.kind = master ? ImportSourceKind::Master : ImportSourceKind::Single;
    if (master) {
      const bool all_day = std::holds_alternative<DateOnly>(record.start);
      std::vector<RdatePeriod> periods;
      // Shared by all recurrence lines of this master and started afresh for the next one.
      SeenRecurrenceDates seen;
      for (const auto& line : recurrence) {
        auto read = read_recurrence_line(line, record, zone, all_day, periods, seen);
        if (!read) return tl::unexpected(read.error());
      }
      for (auto& period : build_rdate_period_events(record, periods, zone.name)) {
        periods_aside.push_back(std::move(period));
      }
    }
    // Singles are entered too, so that the next pass can tell an unknown series from one that does
    // not repeat. An index is stored because growing the vector would invalidate pointers, and it
    // must be taken before the record is moved in.
    masters[record.source_id] = records.size();
    records.push_back(std::move(record));
  }

  const std::size_t first_exception = records.size();
  for (const auto& item : items) {
    const std::string series = text_member(item, "recurringEventId");
    // Overrides of a deleted series go with it; its master was skipped above, so the lookup would
    // otherwise fail the import.
    if (series.empty() || cancelled.count(series)) continue;
    const auto found = masters.find(series);
    if (found == masters.end()) return qim::fail("Missing Google series " + series);
    const std::size_t master_at = found->second;
    if (records[master_at].kind != ImportSourceKind::Master) {
      return qim::fail("Google override does not reference a recurrence master");
    }
    NamedZone zone = fallback;
    // The slot has to be written in the master's own zone to match the occurrences that its rule
    // produces. An all-day master has no zone, so the fallback stays.
    if (const auto* local = std::get_if<LocalTime>(&records[master_at].start)) {
      zone = NamedZone{ct::find_zone(local->time_zone), local->time_zone};
    }
    auto original = read_google_event_time(member(item, "originalStartTime"), zone, true);
    if (!original) return tl::unexpected(original.error());
    // as_local was true, so only these two alternatives can occur and the second get cannot throw.
    std::string slot = std::holds_alternative<LocalTime>(*original) ? std::get<LocalTime>(*original).local
                                                                       : std::get<DateOnly>(*original).date;
    // Starting from a copy of the master gives the exception its source_uid and event type, and a
    // cancelled one also its texts and attendees, which the branch below leaves alone.
    ImportSourceEvent record = records[master_at];
    if (text_member(item, "status") == "cancelled") {
      auto bounds = cancelled_bounds(records[master_at], slot, record);
      if (!bounds) return tl::unexpected(bounds.error());
      record.status = "cancelled";
    } else {
      if (auto bounds = read_bounds(item, zone, false, record); !bounds) return tl::unexpected(bounds.error());
      read_texts(item, record);
      auto attendees = read_google_attendees(item);
      if (!attendees) return tl::unexpected(attendees.error());
      record.attendees = std::move(*attendees);
    }
    record.source_id = text_member(item, "id");
    record.kind = ImportSourceKind::Exception;
    record.master_source_id = series;
    record.recurrence_original_local = slot;
    // These came along with the copy; left in place, the exception would carry the series'
    // recurrence itself.
    record.rrule.clear();
    record.rdates.clear();
    record.exdates.clear();
    record.exrules.clear();
    // The slot now has a record of its own, so the master must not list it as excluded as well. A
    // deleted occurrence is expressed by the exception's cancelled status instead.
    std::erase(records[master_at].exdates, slot);
    records.push_back(std::move(record));
  }

  // The key pairs the series with the slot, as two series can share a slot. Cancelled overrides
  // count too, so an occurrence deleted in Google is not brought back by its recurrence line.
  std::set<std::pair<std::string, std::string>> covered;
  for (std::size_t i = first_exception; i < records.size(); ++i) {
    covered.emplace(records[i].master_source_id, records[i].recurrence_original_local);
  }
  for (auto& period : periods_aside) {
    if (!covered.count({period.master_source_id, period.recurrence_original_local})) {
      records.push_back(std::move(period));
    }
  }
  return records;
}

}  // namespace qim_app_shared::calendar_import
