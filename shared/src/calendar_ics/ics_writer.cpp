/*
 * Builds a libical component tree from the events and serialises it once at the end. A first pass
 * over the events gathers, for each named zone, the earliest and latest instants written in it,
 * and those spans become the VTIMEZONE blocks that go in ahead of the events. A second pass turns
 * each record into a VEVENT, looking up an overridden occurrence's series so that both share a
 * UID. Most properties are formatted as text lines and parsed by libical; free text is handed over
 * as values instead.
 */
#include "calendar_ics/ics_writer.h"

#include <libical/ical.h>

#include <algorithm>
#include <map>
#include <optional>

#include <date/date.h>

#include "calendar_ics/ics_vtimezone.h"
#include "core/civil_time/civil_text.h"
#include "core/civil_time/zone_time.h"
#include "core/horlane/rrule_text/recurrence_rule.h"
#include "core/horlane/rrule_text/rule_expansion.h"

namespace qim_app_shared::calendar_ics {
namespace {

namespace ct = core::civil_time;
namespace rr = core::horlane::rrule_text;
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
  const date::sys_seconds at = ct::instant_of_ms(ms);
  return date::format("%Y%m%dT%H%M%SZ", at);
}

// NAME[;params]:value for a bound.
std::string time_line(const char* name, const ImportSourceTime& time) {
  if (const auto* day = std::get_if<DateOnly>(&time)) return std::string(name) + ";VALUE=DATE:" + compact(day->date);
  if (const auto* local = std::get_if<LocalTime>(&time)) {
    // UTC needs no TZID, and zone_spans skips the same name, so no VTIMEZONE is written for it.
    // The two checks have to agree.
    if (local->time_zone == "UTC") return std::string(name) + ":" + compact(local->local) + "Z";
    return std::string(name) + ";TZID=" + local->time_zone + ":" + compact(local->local);
  }
  // An instant carries no zone, so it is written in UTC: 0 ms gives 19700101T000000Z.
  return std::string(name) + ":" + utc_text(std::get<InstantTime>(time).epoch_ms);
}

// A recurrence date in the series' form ("YYYY-MM-DD" or its wall clock).
std::string series_date_line(const char* name, const std::string& value, const ImportSourceTime& start) {
  if (std::holds_alternative<DateOnly>(start)) return std::string(name) + ";VALUE=DATE:" + compact(value);
  // `start` must be a date or a wall-clock time here; std::get throws for an InstantTime.
  return time_line(name, LocalTime{value, std::get<LocalTime>(start).time_zone});
}

void add_line(icalcomponent* c, const std::string& line) {
  // A line libical cannot parse gives null and is left out, while the rest of the component
  // stands. An added property belongs to `c`.
  if (icalproperty* p = icalproperty_new_from_string(line.c_str())) icalcomponent_add_property(c, p);
}

// The instant a wall-clock text names in `zone`; none when it does not read.
std::optional<date::sys_seconds> wall_instant(const std::string& text, const date::time_zone& zone) {
  auto wall = ct::parse_civil(text, ct::CivilPattern::DateTime);
  if (!wall) return std::nullopt;
  return rr::occurrence_instant(*wall, zone);
}

// Where a series' occurrences end; none for a rule without end (or one this
// writer cannot read, which is described as if it had none).
std::optional<date::sys_seconds> series_end(const ImportSourceEvent& r, const date::time_zone& zone) {
  const auto* local = std::get_if<LocalTime>(&r.start);
  if (!local) return std::nullopt;
  auto start = ct::parse_civil(local->local, ct::CivilPattern::DateTime);
  auto rule = rr::read_recurrence_rule(r.rrule);
  if (!start || !rule) return std::nullopt;
  auto checked = rr::validate_recurrence_rule(std::move(*rule), *start);
  if (!checked) return std::nullopt;
  // UNTIL gives the end directly, without expanding the rule; only a COUNT has to be walked.
  if (checked->until) return rr::until_instant(*checked, zone);
  if (!checked->count) return std::nullopt;
  // A count too large to walk is described as a rule without end.
  constexpr std::uint32_t kMostCounted = 100'000;
  if (*checked->count > kMostCounted) return std::nullopt;
  // The count is also the limit of the expansion, so the last instant is the series' end: a daily
  // rule with COUNT=3 from 1 March ends on 3 March.
  auto expanded = rr::expand_recurrence_rule(*checked, *start, zone, std::nullopt, std::nullopt, *checked->count);
  if (!expanded || expanded->instants.empty()) return std::nullopt;
  return expanded->instants.back();
}

// The span of every time the events write in each zone they name.
std::map<std::string, ZoneSpan> zone_spans(const std::vector<IcsEvent>& events) {
  std::map<std::string, ZoneSpan> spans;
  const auto cover = [&](const std::string& zone_name, date::sys_seconds at) {
    // The first instant seen opens the span at both ends and later ones only widen it: March 2026,
    // then November 2025, gives November 2025 to March 2026, which vtimezone_text rounds out to
    // whole years.
    const auto [span, added] = spans.try_emplace(zone_name, ZoneSpan{at, at});
    if (added) return;
    span->second.first = std::min(span->second.first, at);
    span->second.last = std::max(span->second.last, at);
  };
  for (const auto& e : events) {
    const ImportSourceEvent& r = e.record;
    // Start and end are covered separately because they may name different zones, each needing its
    // own VTIMEZONE.
    for (const ImportSourceTime* t : {&r.start, &r.end}) {
      const auto* local = std::get_if<LocalTime>(t);
      if (!local || local->time_zone == "UTC") continue;
      const date::time_zone* zone = ct::find_zone(local->time_zone);
      // Only names the database knows get into the map; write_ics dereferences find_zone for each
      // of them without a check.
      if (!zone) continue;
      const auto at = wall_instant(local->local, *zone);
      if (!at) continue;
      cover(local->time_zone, *at);
      // Recurrence dates and the rule are read in the start's zone, so the pass for the end stops
      // here.
      if (t != &r.start) continue;
      for (const auto* list : {&r.rdates, &r.exdates}) {
        for (const auto& d : *list) {
          if (const auto when = wall_instant(d, *zone)) cover(local->time_zone, *when);
        }
      }
      if (r.rrule.empty()) continue;
      if (const auto end = series_end(r, *zone)) {
        cover(local->time_zone, *end);
      } else {
        // cover() has already made the entry, so at() finds it. The flag is never cleared: one
        // endless series is enough for the whole zone.
        spans.at(local->time_zone).open_ended = true;
      }
    }
  }
  return spans;
}

std::string uid_of(const ImportSourceEvent& r) { return r.source_uid.empty() ? r.source_id : r.source_uid; }

}  // namespace

std::string write_ics(const std::vector<IcsEvent>& events, std::int64_t stamp_ms) {
  icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
  add_line(calendar, "VERSION:2.0");
  add_line(calendar, "PRODID:-//tavik.cal//tavik.cal//EN");
  add_line(calendar, "CALSCALE:GREGORIAN");

  // Collected before any event is written, so an override may come before its series in `events`.
  // For a repeated source_id the first record stays. The pointers refer into `events`, which does
  // not change here.
  std::map<std::string, const ImportSourceEvent*> heads;
  for (const auto& e : events) {
    if (e.record.kind != ImportSourceKind::Exception) heads.emplace(e.record.source_id, &e.record);
  }
  for (const auto& [name, span] : zone_spans(events)) {
    const std::string text = vtimezone_text(*ct::find_zone(name), name, span);
    if (icalcomponent* zone = icalcomponent_new_from_string(text.c_str())) icalcomponent_add_component(calendar, zone);
  }

  const std::string stamp = "DTSTAMP:" + utc_text(stamp_ms);
  for (const auto& e : events) {
    const ImportSourceEvent& r = e.record;
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    // Stays null for an override whose series is not among the events; it is then written under
    // its own UID with no RECURRENCE-ID, as an event by itself.
    const ImportSourceEvent* series = nullptr;
    if (r.kind == ImportSourceKind::Exception) {
      const auto found = heads.find(r.master_source_id);
      if (found != heads.end()) series = found->second;
    }
    // UID, summary, description and location are set as values, so libical escapes their commas,
    // semicolons and line breaks on output; add_line would parse them as already escaped text.
    icalcomponent_add_property(event, icalproperty_new_uid(uid_of(series ? *series : r).c_str()));
    add_line(event, stamp);
    add_line(event, time_line("DTSTART", r.start));
    // RFC 5545 wants an end after the start: an event of no length has
    // none, which every reader takes as ending at its start (a date as
    // lasting its day).
    if (!(r.end == r.start)) add_line(event, time_line("DTEND", r.end));
    // Takes its form from the series' start, not the override's: an occurrence moved to another
    // zone or made all-day is still identified by its original place in the series.
    if (series) add_line(event, series_date_line("RECURRENCE-ID", r.recurrence_original_local, series->start));
    icalcomponent_add_property(event, icalproperty_new_summary(r.title.c_str()));
    if (!r.description.empty()) icalcomponent_add_property(event, icalproperty_new_description(r.description.c_str()));
    if (!r.location.empty()) icalcomponent_add_property(event, icalproperty_new_location(r.location.c_str()));
    // Only the values compared here produce a line; any other status, visibility or transparency
    // leaves its property out.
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
      // The trigger is relative to the event's start, negative for before it: 90 minutes gives
      // -PT90M.
      add_line(alarm, minutes == 0 ? std::string("TRIGGER:PT0S") : "TRIGGER:-PT" + std::to_string(minutes) + "M");
      icalcomponent_add_component(event, alarm);
    }
    icalcomponent_add_component(calendar, event);
  }
  // The _r form returns a buffer the caller owns, so it is copied before being freed. Freeing the
  // calendar also frees every component and property added to it.
  char* text = icalcomponent_as_ical_string_r(calendar);
  std::string out = text ? text : "";
  icalmemory_free_buffer(text);
  icalcomponent_free(calendar);
  return out;
}

}  // namespace qim_app_shared::calendar_ics
