#include "calendar_ics/ics_writer.h"

#include <libical/ical.h>

#include <map>
#include <mutex>
#include <set>

#include <date/date.h>

namespace qim_app_shared::calendar_ics {
namespace {

using calendar_import::DateOnly;
using calendar_import::ImportSourceKind;
using calendar_import::ImportSourceTime;
using calendar_import::InstantTime;
using calendar_import::LocalTime;

// "2026-03-01T09:00:00" -> "20260301T090000".
std::string compact(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '-' && c != ':') out.push_back(c);
  }
  return out;
}

std::string utc_text(std::int64_t ms) {
  const date::sys_seconds at{std::chrono::seconds{ms / 1000 - (ms % 1000 < 0 ? 1 : 0)}};
  return date::format("%Y%m%dT%H%M%SZ", at);
}

// NAME[;params]:value for a bound.
std::string time_line(const char* name, const ImportSourceTime& time) {
  if (const auto* day = std::get_if<DateOnly>(&time)) return std::string(name) + ";VALUE=DATE:" + compact(day->date);
  if (const auto* local = std::get_if<LocalTime>(&time)) {
    if (local->time_zone == "UTC") return std::string(name) + ":" + compact(local->local) + "Z";
    return std::string(name) + ";TZID=" + local->time_zone + ":" + compact(local->local);
  }
  return std::string(name) + ":" + utc_text(std::get<InstantTime>(time).epoch_ms);
}

// A recurrence date in the series' form ("YYYY-MM-DD" or its wall clock).
std::string series_date_line(const char* name, const std::string& value, const ImportSourceTime& start) {
  if (std::holds_alternative<DateOnly>(start)) return std::string(name) + ";VALUE=DATE:" + compact(value);
  return time_line(name, LocalTime{value, std::get<LocalTime>(start).time_zone});
}

void add_line(icalcomponent* c, const std::string& line) {
  if (icalproperty* p = icalproperty_new_from_string(line.c_str())) icalcomponent_add_property(c, p);
}

// The zone's VTIMEZONE from libical's zone data, under the plain name the
// events use; nothing when libical does not know the zone.
std::mutex g_builtin_zones;
icalcomponent* zone_component(const std::string& name) {
  std::lock_guard lock(g_builtin_zones);
  icaltimezone* zone = icaltimezone_get_builtin_timezone(name.c_str());
  if (!zone) return nullptr;
  icalcomponent* source = icaltimezone_get_component(zone);
  if (!source) return nullptr;
  icalcomponent* copy = icalcomponent_new_clone(source);
  if (icalproperty* tzid = icalcomponent_get_first_property(copy, ICAL_TZID_PROPERTY)) {
    icalproperty_set_tzid(tzid, name.c_str());
  }
  return copy;
}

std::string uid_of(const ImportSourceEvent& r) { return r.source_uid.empty() ? r.source_id : r.source_uid; }

}  // namespace

std::string write_ics(const std::vector<IcsEvent>& events, std::int64_t stamp_ms) {
  icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
  add_line(calendar, "VERSION:2.0");
  add_line(calendar, "PRODID:-//tavik.cal//tavik.cal//EN");
  add_line(calendar, "CALSCALE:GREGORIAN");

  std::set<std::string> zones;
  std::map<std::string, const ImportSourceEvent*> heads;
  for (const auto& e : events) {
    for (const ImportSourceTime* t : {&e.record.start, &e.record.end}) {
      if (const auto* local = std::get_if<LocalTime>(t); local && local->time_zone != "UTC") zones.insert(local->time_zone);
    }
    if (e.record.kind != ImportSourceKind::Exception) heads.emplace(e.record.source_id, &e.record);
  }
  for (const auto& name : zones) {
    if (icalcomponent* zone = zone_component(name)) icalcomponent_add_component(calendar, zone);
  }

  const std::string stamp = "DTSTAMP:" + utc_text(stamp_ms);
  for (const auto& e : events) {
    const ImportSourceEvent& r = e.record;
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    const ImportSourceEvent* series = nullptr;
    if (r.kind == ImportSourceKind::Exception) {
      const auto found = heads.find(r.master_source_id);
      if (found != heads.end()) series = found->second;
    }
    icalcomponent_add_property(event, icalproperty_new_uid(uid_of(series ? *series : r).c_str()));
    add_line(event, stamp);
    add_line(event, time_line("DTSTART", r.start));
    add_line(event, time_line("DTEND", r.end));
    if (series) add_line(event, series_date_line("RECURRENCE-ID", r.recurrence_original_local, series->start));
    icalcomponent_add_property(event, icalproperty_new_summary(r.title.c_str()));
    if (!r.description.empty()) icalcomponent_add_property(event, icalproperty_new_description(r.description.c_str()));
    if (!r.location.empty()) icalcomponent_add_property(event, icalproperty_new_location(r.location.c_str()));
    if (r.status == "tentative") add_line(event, "STATUS:TENTATIVE");
    if (r.status == "cancelled") add_line(event, "STATUS:CANCELLED");
    if (r.visibility == "public") add_line(event, "CLASS:PUBLIC");
    if (r.visibility == "private") add_line(event, "CLASS:PRIVATE");
    if (r.visibility == "confidential") add_line(event, "CLASS:CONFIDENTIAL");
    if (r.transparency == "transparent") add_line(event, "TRANSP:TRANSPARENT");
    if (!r.rrule.empty()) add_line(event, "RRULE:" + r.rrule);
    for (const auto& x : r.exrules) add_line(event, "EXRULE:" + x);
    for (const auto& d : r.rdates) add_line(event, series_date_line("RDATE", d, r.start));
    for (const auto& d : r.exdates) add_line(event, series_date_line("EXDATE", d, r.start));
    for (const std::int32_t minutes : e.reminder_minutes) {
      icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
      add_line(alarm, "ACTION:DISPLAY");
      icalcomponent_add_property(alarm, icalproperty_new_description(r.title.c_str()));
      add_line(alarm, minutes == 0 ? std::string("TRIGGER:PT0S") : "TRIGGER:-PT" + std::to_string(minutes) + "M");
      icalcomponent_add_component(event, alarm);
    }
    icalcomponent_add_component(calendar, event);
  }
  char* text = icalcomponent_as_ical_string_r(calendar);
  std::string out = text ? text : "";
  icalmemory_free_buffer(text);
  icalcomponent_free(calendar);
  return out;
}

}  // namespace qim_app_shared::calendar_ics
