#include "calendar_ics/ics_export_series.h"

#include <algorithm>
#include <map>
#include <set>

#include <date/tz.h>

#include "calendar_ics/ics_export.h"
#include "calendar_ics/ics_export_uid.h"
#include "calendar_ics/ics_vtimezone.h"
#include "core/civil_time/civil_text.h"
#include "core/civil_time/zone_time.h"
#include "core/horlane/density.h"
#include "core/horlane/event.h"
#include "core/horlane/rrule_text/recurrence_rule.h"
#include "core/horlane/rrule_text/rule_expansion.h"

namespace qim_app_shared::calendar_ics {
namespace {

namespace ct = core::civil_time;
namespace hl = core::horlane;
namespace rr = core::horlane::rrule_text;
using calendar_import::DateOnly;
using calendar_import::ImportSourceKind;
using calendar_import::LocalTime;
using std::chrono::seconds;

constexpr std::int64_t kSeriesDayMs = 86'400'000;
// Occurrences one series may have between the earliest slot the listing
// names and the range's end; a rule that yields more is left to its rows.
constexpr std::size_t kMostSlots = 100'000;

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::int64_t slot_ms(date::sys_seconds t) { return std::int64_t(t.time_since_epoch().count()) * 1000; }

// The series a row belongs to; empty for a row of no series.
std::string series_of(const hl::Event& e) {
  const std::string kind = trimmed(e.kind);
  if (kind != "recurrence_master" && kind != "recurrence_clone" && kind != "recurrence_exception") return {};
  const std::string series = trimmed(e.series_id);
  return series.empty() && kind == "recurrence_master" ? e.id : series;
}

std::optional<date::local_seconds> wall_of(const std::string& text) {
  auto wall = ct::parse_civil(text.substr(0, std::min<std::size_t>(text.size(), 19)), ct::CivilPattern::DateTime);
  if (!wall) wall = ct::parse_civil(text, ct::CivilPattern::Date);
  if (!wall) return std::nullopt;
  return *wall;
}

// A series as the file states it: its first occurrence's bounds, its rule,
// and the zone its slots are counted in.
struct SeriesForm {
  IcsEvent event;
  bool by_date = false;
  const date::time_zone* zone = nullptr;  // UTC for a series placed by dates without one
  date::local_seconds start;
  seconds length{0};
  rr::RecurrenceRule rule;          // checked against the start
  rr::RecurrenceRule written_rule;  // as the master states it
};

// The slot text of `wall`, as the series' keys and excluded dates name it.
std::string slot_text(const SeriesForm& s, date::local_seconds wall) {
  return s.by_date ? ct::civil_date_text(wall) : ct::civil_date_time_text(wall);
}

// UNTIL in the form RFC 5545 asks beside the series' start: a date for a
// series placed by dates, a UTC time for one in a zone.
std::string rule_text_for_file(const SeriesForm& s, std::string text) {
  if (!s.rule.until) return text;
  const auto until = rr::until_instant(s.rule, *s.zone);
  if (!until) return text;
  const std::string written = s.by_date ? date::format("%Y%m%d", s.zone->to_local(*until))
                                        : date::format("%Y%m%dT%H%M%SZ", *until);
  const auto at = text.find("UNTIL=");
  if (at == std::string::npos) return text;
  const auto stop = text.find(';', at);
  return text.replace(at + 6, (stop == std::string::npos ? text.size() : stop) - at - 6, written);
}

std::optional<SeriesForm> series_form(const hl::Event& m) {
  std::string rule_text = trimmed(m.repeat_rule);
  if (rule_text.rfind("RRULE:", 0) == 0) rule_text.erase(0, 6);
  if (rule_text.empty()) return std::nullopt;
  auto head = ics_event_of(m);
  if (!head) return std::nullopt;
  SeriesForm s{std::move(*head)};
  s.zone = ct::find_zone(m.zone);
  auto& r = s.event.record;
  if (m.day_bounds) {
    s.by_date = true;
    if (!s.zone) s.zone = ct::find_zone("UTC");
    const auto day = [](std::chrono::year_month_day d) {
      return date::local_seconds{std::chrono::sys_days{d}.time_since_epoch()};
    };
    s.start = day(*m.first_date);
    s.length = day(*m.end_date) - s.start;
  } else {
    if (!s.zone || !m.start_ms) return std::nullopt;
    const auto start = wall_of(m.local_start);
    const auto end = wall_of(m.local_end);
    s.start = start ? *start : s.zone->to_local(ct::instant_of_ms(*m.start_ms));
    const date::local_seconds last = end ? *end : s.zone->to_local(ct::instant_of_ms(m.end_ms.value_or(*m.start_ms)));
    s.length = std::max(seconds{0}, last - s.start);
    const std::string zone = is_fixed_utc(*s.zone) ? "UTC" : m.zone;
    r.start = LocalTime{ct::civil_date_time_text(s.start), zone};
    r.end = LocalTime{ct::civil_date_time_text(s.start + s.length), zone};
  }
  if (!s.zone) return std::nullopt;
  auto rule = rr::read_recurrence_rule(rule_text);
  if (!rule) return std::nullopt;
  s.written_rule = *rule;
  auto checked = rr::validate_recurrence_rule(*rule, s.start);
  if (!checked) return std::nullopt;
  s.rule = std::move(*checked);
  r.kind = ImportSourceKind::Master;
  r.rrule = rule_text_for_file(s, rule_text);
  return s;
}

// A row's slot in its series, in the series' form; none when it names none.
std::optional<date::local_seconds> slot_of(const SeriesForm& s, const hl::Event& e) {
  const auto wall = wall_of(trimmed(e.occurrence_key));
  if (!wall) return std::nullopt;
  return s.by_date ? date::local_seconds{date::floor<date::days>(*wall)} : *wall;
}

struct SeriesRows {
  std::string id;
  std::vector<const hl::Event*> events;
};

void add_single(std::vector<IcsEvent>& out, const hl::Event& listed) {
  if (auto event = ics_event_of(listed)) out.push_back(std::move(*event));
}

// Whether the occurrence at `at` of the series touches [start_ms, end_ms) as
// the listing counts it. A series placed by dates is counted a day beyond
// either end, where the listing's zone may place its days otherwise.
bool touches_range(const SeriesForm& s, date::sys_seconds at, std::int64_t start_ms, std::int64_t end_ms) {
  const std::int64_t margin = s.by_date ? kSeriesDayMs : 0;
  const std::int64_t t = slot_ms(at);
  const std::int64_t length_ms = std::int64_t(s.length.count()) * 1000;
  return t < end_ms + margin && (t + length_ms > start_ms - margin || (length_ms == 0 && t >= start_ms - margin));
}

// The series' first event made to start at `wall`, the slot it now begins with.
void start_series_at(SeriesForm& s, date::local_seconds wall) {
  auto& r = s.event.record;
  if (s.by_date) {
    r.start = DateOnly{ct::civil_date_text(wall)};
    r.end = DateOnly{ct::civil_date_text(wall + s.length)};
    return;
  }
  const std::string zone = std::get<LocalTime>(r.start).time_zone;
  r.start = LocalTime{ct::civil_date_time_text(wall), zone};
  r.end = LocalTime{ct::civil_date_time_text(wall + s.length), zone};
}

// The rule ended at its occurrence at `wall` (the instant `at`), inclusive,
// by an UNTIL in the form RFC 5545 asks beside the start: a date for a
// series placed by dates, a UTC time for a timed one. COUNT, which counts from a start the file may
// no longer share, goes.
std::string rule_ending_at(const SeriesForm& s, date::local_seconds wall, date::sys_seconds at) {
  rr::RecurrenceRule rule = s.written_rule;
  rule.count.reset();
  rule.until = s.by_date ? date::format("%Y%m%d", wall) : date::format("%Y%m%dT%H%M%SZ", at);
  return rr::write_recurrence_rule(rule);
}

// The series' events; its rows each alone when the rule cannot hold them.
// The file's series holds exactly the occurrences the listing holds over the
// range: it begins at the first of them and its rule ends at the last, the
// slots between that no row holds are excluded, and a moved occurrence
// whose slot lies outside the range is an event of its own.
void add_series(std::vector<IcsEvent>& out, const SeriesRows& group, std::int64_t start_ms, std::int64_t end_ms,
                const SeriesMasterLookup& master_of) {
  std::optional<hl::Event> master;
  for (const hl::Event* e : group.events) {
    if (e->id == group.id && trimmed(e->kind) == "recurrence_master") master = *e;
  }
  if (!master && master_of) master = master_of(group.id);
  std::optional<SeriesForm> form = master ? series_form(*master) : std::nullopt;
  if (!form || form->event.record.source_id != group.id) {
    for (const hl::Event* e : group.events) add_single(out, *e);
    return;
  }
  SeriesForm& s = *form;

  // The rule's slots from the earliest one a row names to the range's end.
  date::sys_seconds from = ct::instant_of_ms(start_ms) - s.length - seconds{kSeriesDayMs / 1000};
  for (const hl::Event* e : group.events) {
    if (const auto slot = slot_of(s, *e)) from = std::min(from, rr::occurrence_instant(*slot, *s.zone) - seconds{1});
  }
  auto expanded = rr::expand_recurrence_rule(s.rule, s.start, *s.zone, from, ct::instant_of_ms(end_ms), kMostSlots);
  if (!expanded || expanded->limit_reached) {
    for (const hl::Event* e : group.events) add_single(out, *e);
    return;
  }
  struct Slot {
    date::local_seconds wall;
    date::sys_seconds at;
  };
  std::map<std::string, Slot> slots;
  // The series' start is its first occurrence whether or not the rule gives it.
  const date::sys_seconds first_at = rr::occurrence_instant(s.start, *s.zone);
  if (first_at >= from) slots.emplace(slot_text(s, s.start), Slot{s.start, first_at});
  for (std::size_t i = 0; i < expanded->walls.size(); ++i) {
    slots.emplace(slot_text(s, expanded->walls[i]), Slot{expanded->walls[i], expanded->instants[i]});
  }

  std::set<std::string> held;  // in place, or moved and written with the slot it replaces
  std::vector<IcsEvent> moved, alone;
  for (const hl::Event* listed : group.events) {
    const hl::Event& e = *listed;
    // The master's own row stands for the first occurrence.
    if (e.id == group.id) {
      held.insert(slot_text(s, s.start));
      continue;
    }
    const auto slot = slot_of(s, e);
    const std::string key = slot ? slot_text(s, *slot) : std::string();
    const auto in_rule = slot ? slots.find(key) : slots.end();
    const std::string kind = trimmed(e.kind);
    if (kind == "recurrence_exception" && e.status == "cancelled") continue;
    if (in_rule == slots.end()) {
      add_single(alone, e);
    } else if (kind != "recurrence_exception") {
      held.insert(key);
    } else if (!touches_range(s, in_rule->second.at, start_ms, end_ms)) {
      // Moved into the range from a slot outside it: the file's series has
      // no such slot for it to replace.
      add_single(alone, e);
    } else if (auto event = ics_event_of(e)) {
      auto& r = event->record;
      r.kind = ImportSourceKind::Exception;
      r.master_source_id = group.id;
      r.recurrence_original_local = key;
      r.source_uid = export_uid(group.id);
      moved.push_back(std::move(*event));
      held.insert(key);
    }
  }

  // From the first held slot in time to the last.
  std::optional<Slot> first, last;
  for (const auto& key : held) {
    const auto found = slots.find(key);
    if (found == slots.end()) continue;
    if (!first || found->second.at < first->at) first = found->second;
    if (!last || found->second.at > last->at) last = found->second;
  }
  if (first) {
    std::vector<std::string> excluded;
    for (const auto& [key, slot] : slots) {
      if (slot.at >= first->at && slot.at <= last->at && !held.count(key)) excluded.push_back(key);
    }
    // The rule's own end stands when the file's series is the whole of it.
    bool whole = first->wall == s.start && (s.rule.count || s.rule.until);
    if (whole) {
      auto later = rr::expand_recurrence_rule(s.rule, s.start, *s.zone, last->at + seconds{1}, std::nullopt, 1);
      whole = later && later->instants.empty();
    }
    auto& r = s.event.record;
    if (!whole) {
      if (first->wall != s.start) start_series_at(s, first->wall);
      r.rrule = rule_ending_at(s, last->wall, last->at);
    }
    r.exdates = std::move(excluded);
    out.push_back(std::move(s.event));
  }
  for (auto& e : moved) out.push_back(std::move(e));
  for (auto& e : alone) out.push_back(std::move(e));
}

}  // namespace

std::vector<IcsEvent> events_from_listing(const std::vector<hl::Event>& listed, std::int64_t start_ms,
                                          std::int64_t end_ms, const SeriesMasterLookup& master_of) {
  // Each row in the place of its series' first row, or of its own.
  std::vector<SeriesRows> groups;
  std::map<std::string, std::size_t> group_of;
  for (const hl::Event& e : listed) {
    const std::string series = series_of(e);
    if (series.empty()) {
      groups.push_back({{}, {&e}});
      continue;
    }
    const auto [found, added] = group_of.emplace(series, groups.size());
    if (added) groups.push_back({series, {}});
    groups[found->second].events.push_back(&e);
  }
  std::vector<IcsEvent> out;
  for (const auto& group : groups) {
    if (group.id.empty()) {
      add_single(out, *group.events.front());
    } else {
      add_series(out, group, start_ms, end_ms, master_of);
    }
  }
  return out;
}

}  // namespace qim_app_shared::calendar_ics
