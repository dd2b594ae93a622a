/*
 * Works out a whole split as one `Operation` from the editor's event and the series as read, with
 * no transport involved. `plan_google_series_split` compares the editor's snapshots with the
 * series, collects the individual edits from the boundary on, and cuts the master's recurrence. A
 * deletion ends there; an edit goes on to build the successor's body and recurrence lines. Each
 * later individual edit then becomes a date line on the successor, placed by
 * `shift_recurrence_slot`, and the finished lines are tested against the slots they must produce.
 */
#include "external_calendars/google_series/split_plan.h"

#include <algorithm>

#include "core/kdSockets/outside_json.h"
#include "external_calendars/date_text.h"
#include "external_calendars/google_series/occurrence_snapshot.h"
#include "external_calendars/google_series/operation_assembly.h"
#include "external_calendars/google_series/series_markers.h"
#include "external_calendars/recurrence_split/boundary_split.h"
#include "external_calendars/recurrence_split/compact_time.h"
#include "external_calendars/recurrence_split/occurrence_check.h"
#include "external_calendars/recurrence_split/rule_wall_clock.h"
#include "external_calendars/recurrence_split/successor_reanchor.h"
#include "external_calendars/recurrence_split/zone_clock.h"

namespace qim_app_shared::external_calendars::google_series {
namespace {

using nlohmann::json;
namespace rs = recurrence_split;

constexpr const char* kNotInSeries = "The selected Google occurrence is no longer in this series";

// Returns a pointer into `series`, valid while that vector stays unchanged, or null when no item
// has the id.
const json* find_by_id(const std::vector<json>& series, const std::string& id) {
  for (const auto& item : series)
    if (string_member_is(item, "id", id)) return &item;
  return nullptr;
}

// Null gives an empty list, so a master without recurrence is not an error here. A single entry
// that is not text fails the whole list.
qim::Result<std::vector<std::string>> string_lines(const json& value) {
  if (value.is_null()) return std::vector<std::string>();
  if (!value.is_array()) return qim::fail("Google recurrence is not a list of texts");
  std::vector<std::string> out;
  for (const auto& line : value) {
    if (!line.is_string()) return qim::fail("Google recurrence is not a list of texts");
    out.push_back(line.get<std::string>());
  }
  return out;
}

// "RDATE" is matched without a colon because parameters may follow, as in
// "RDATE;VALUE=DATE:20240109". EXDATE lines do not match: they take dates away and produce none.
bool is_rule_line(const std::string& line) { return line.starts_with("RRULE:") || line.starts_with("RDATE"); }

// An individual edit at or after the boundary, keyed by its original slot and not by the time it
// was moved to. `event` points into the caller's series.
struct Override {
  RecurrenceSlot slot;
  const json* event = nullptr;
};

}  // namespace

// Adds the distance between boundary and first occurrence to the wall time the old rules meant,
// then turns the result into an instant on the successor's side. With a boundary on the 8th at
// 10:00 and a first occurrence on the 9th at 11:00, the shift is 25 hours, so an edit meant for
// the 15th at 10:00 lands on the 16th at 11:00.
qim::Result<RecurrenceSlot> shift_recurrence_slot(const RecurrenceSlot& slot, const SlotShift& s) {
  const auto& successor_side = rs::series_side(*s.successor_zone, s.successor_all_day);
  const auto shift = s.meant->shift(s.boundary, s.first_occurrence, successor_side, s.successor_all_day);
  auto moved = s.meant->at(slot) + shift;
  if (!rs::in_date_range(moved)) return qim::fail("Google recurrence date is out of range");
  // An all-day successor has no time of day, so the 16th at 11:00 becomes the 16th at 00:00.
  if (s.successor_all_day) moved = date::floor<date::days>(moved);
  const auto instant = s.meant->instant_of_moved(slot, moved, successor_side);
  // A wall time skipped by a clock change has no instant; the plan fails instead of choosing a
  // neighbouring time.
  if (!instant) return qim::fail("Google recurrence date falls in a daylight-saving gap");
  return rs::slot_at(*instant);
}

// For 9 January 2024, EXDATE gives "EXDATE;VALUE=DATE:20240109" when all-day and
// "EXDATE:20240109T100000Z" for a slot at 10:00 UTC. The timed form is in UTC and so needs no zone
// parameter.
std::string format_recurrence_date_line(std::string_view name, const RecurrenceSlot& slot, bool all_day) {
  if (all_day) return std::string(name) + ";VALUE=DATE:" + rs::compact_date(date::local_days(slot.date.time_since_epoch()));
  return std::string(name) + ":" + rs::compact_utc(rs::slot_instant(slot));
}

qim::Result<Operation> plan_google_series_split(const SplitIdentity& identity, const ExternalEvent& edited,
                                                const std::vector<json>& series, SplitKind kind) {
  // Checks against the editor's snapshots.
  const json source = core::kd_sockets::parse_outside_json(edited.source_json);
  if (source.is_discarded()) return qim::fail("Google event JSON is invalid");
  const json master_snapshot = member_or_null(source, "tavik_split_master");
  auto master_id = required_string_member(master_snapshot, "id");
  if (!master_id) return tl::unexpected(master_id.error());
  const json* master = find_by_id(series, *master_id);
  if (!master) return qim::fail("Google master is missing from the current series");
  if (is_cancelled(*master) || member_or_null(*master, "etag") != member_or_null(master_snapshot, "etag"))
    return qim::fail("This Google series changed since the editor was opened. Reopen it before saving.");
  const json selected = member_or_null(source, "tavik_split_selected");
  auto selected_id = required_string_member(selected, "id");
  if (!selected_id) return tl::unexpected(selected_id.error());
  // An occurrence that is not listed in the series passes here; the rule check below decides
  // whether it belongs.
  if (const json* current = find_by_id(series, *selected_id)) {
    if (is_cancelled(*current) || member_or_null(*current, "etag") != member_or_null(selected, "etag"))
      return qim::fail("The selected Google occurrence changed. Reopen it before saving.");
  }

  // Series facts.
  auto boundary = recurrence_slot_from_time(member_or_null(source, "tavik_split_original"));
  if (!boundary) return tl::unexpected(boundary.error());
  const json master_start_time = member_or_null(*master, "start");
  auto master_start = recurrence_slot_from_time(master_start_time);
  if (!master_start) return tl::unexpected(master_start.error());
  const bool series_all_day = member_or_null(master_start_time, "date").is_string();
  const json zone_name = member_or_null(master_start_time, "timeZone");
  auto series_zone = rs::require_zone(zone_name.is_string() ? zone_name.get<std::string>() : "UTC");
  if (!series_zone) return tl::unexpected(series_zone.error());
  auto master_lines = string_lines(member_or_null(*master, "recurrence"));
  if (!master_lines) return tl::unexpected(master_lines.error());
  std::vector<std::string> rule_lines;
  // EXDATE lines are left out, so an exclusion on the boundary itself does not make it count as
  // outside the series.
  std::copy_if(master_lines->begin(), master_lines->end(), std::back_inserter(rule_lines), is_rule_line);
  const std::vector<RecurrenceSlot> boundary_only{*boundary};
  auto contains = rs::recurrence_contains_slots(rule_lines, *master_start, boundary_only, **series_zone, series_all_day);
  if (!contains) return tl::unexpected(contains.error());
  if (!*contains) return qim::fail(kNotInSeries);

  // The individual edits from the boundary on.
  std::vector<Override> overrides;
  std::vector<RetiredEvent> retire;
  std::vector<RecurrenceSlot> seen;
  for (const auto& item : series) {
    if (!string_member_is(item, "recurringEventId", *master_id)) continue;
    auto slot = recurrence_slot_from_time(member_or_null(item, "originalStartTime"));
    if (!slot) return tl::unexpected(slot.error());
    // Tested before the boundary comparison, so duplicates in the earlier part of the series stop
    // the plan as well.
    if (std::find(seen.begin(), seen.end(), *slot) != seen.end())
      return qim::fail("Google returned duplicate original recurrence slots");
    seen.push_back(*slot);
    // Strictly earlier edits stay with the original series; one exactly on the boundary is
    // collected.
    if (*slot < *boundary) continue;
    // 1,000 edits are accepted and the next one fails the plan.
    if (overrides.size() >= 1'000) return qim::fail("Too many Google overrides for one series split");
    // Cancelled occurrences need no removal, but they stay in `overrides` because the successor
    // has to exclude their dates too.
    if (!is_cancelled(item)) {
      auto id = required_string_member(item, "id");
      if (!id) return tl::unexpected(id.error());
      auto etag = required_string_member(item, "etag");
      if (!etag) return tl::unexpected(etag.error());
      retire.push_back({std::move(*id), std::move(*etag)});
    }
    overrides.push_back({*slot, &item});
  }
  // Puts the date lines and moves in time order and makes `back()` the latest edit, which the
  // wall-clock range below relies on.
  std::stable_sort(overrides.begin(), overrides.end(),
                   [](const Override& a, const Override& b) { return a.slot < b.slot; });

  SplitParts parts{identity.owner, identity.account, identity.calendar_id, *master, &series, {}, std::nullopt, {}, {}};
  // Shared by the two cases that cut the master without continuing its rule: a deletion, and an
  // edit that stops repeating.
  const auto trim = [&]() -> qim::Result<std::vector<std::string>> {
    return rs::trim_recurrence_at(*master_lines, *master_start, *boundary, **series_zone, series_all_day);
  };
  // `successor_body` stays empty for a deletion, while the edits from the boundary on are still
  // listed for removal.
  if (kind == SplitKind::Delete) {
    auto trimmed = trim();
    if (!trimmed) return tl::unexpected(trimmed.error());
    parts.trimmed = std::move(*trimmed);
    parts.retire = std::move(retire);
    auto op = build_split_operation(std::move(parts));
    if (!op) return tl::unexpected(op.error());
    return finish_split_operation(std::move(*op), edited.title, source);
  }

  // The successor's first occurrence and zone.
  const bool successor_all_day = std::holds_alternative<AllDayTimes>(edited.time);
  RecurrenceSlot first;
  const date::time_zone* successor_zone = *series_zone;
  if (successor_all_day) {
    first = {date::sys_days(std::chrono::sys_days(std::get<AllDayTimes>(edited.time).start_date).time_since_epoch()), 0, 0};
  } else {
    const auto& timed = std::get<TimedTimes>(edited.time);
    // Fractions of a second are dropped, since the slot is built from whole seconds.
    first = rs::slot_at(date::sys_seconds(std::chrono::floor<std::chrono::seconds>(timed.start_utc).time_since_epoch()));
    // A timed series keeps its own zone. Only an all-day series that becomes timed takes the
    // edited event's zone, or UTC when that is empty.
    if (series_all_day) {
      auto chosen = rs::require_zone(timed.source_time_zone.empty() ? "UTC" : timed.source_time_zone);
      if (!chosen) return tl::unexpected(chosen.error());
      successor_zone = *chosen;
    }
  }
  // Only an explicit "NEVER" ends the repetition; a missing override means the successor goes on
  // repeating.
  const bool repeats =
      !string_member_is(member_or_null(source, "tavik_recurrence_override"), "frequency", "NEVER");
  std::vector<std::string> successor_lines;
  // A single successor event gets no recurrence lines and no moves, yet the old edits from the
  // boundary on are still retired below.
  if (!repeats) {
    auto trimmed = trim();
    if (!trimmed) return tl::unexpected(trimmed.error());
    parts.trimmed = std::move(*trimmed);
  } else {
    auto split = rs::split_recurrence_at(*master_lines, *master_start, *boundary, **series_zone, series_all_day);
    if (!split) return tl::unexpected(split.error());
    if (std::none_of(split->source.begin(), split->source.end(), is_rule_line)) return qim::fail(kNotInSeries);
    // The split lines still follow the old series, so they are refitted to `first`, which may
    // differ in day, time, zone or all-day form.
    auto reanchored = rs::reanchor_successor_recurrence({split->successor, split->source, *master_start, *boundary,
                                                         first, successor_zone, series_all_day, successor_all_day});
    if (!reanchored) return tl::unexpected(reanchored.error());
    parts.trimmed = std::move(split->trimmed);
    successor_lines = std::move(*reanchored);
  }

  auto body = build_successor_body(edited, selected, successor_zone->name());
  if (!body) return tl::unexpected(body.error());
  // RRULE lines from the editor replace those worked out by the split, while the split's RDATE and
  // EXDATE lines stay. A weekly RRULE plus an EXDATE, edited to daily, gives the EXDATE followed
  // by the daily RRULE. Other kinds of line from the editor are not taken over.
  if (repeats && body->contains("recurrence")) {
    auto edited_lines = string_lines((*body)["recurrence"]);
    if (!edited_lines) return tl::unexpected(edited_lines.error());
    std::erase_if(successor_lines, [](const std::string& l) { return l.starts_with("RRULE:"); });
    for (auto& line : *edited_lines)
      if (line.starts_with("RRULE:")) successor_lines.push_back(std::move(line));
  }
  // The editor's own recurrence never reaches the successor directly: the
  // lines worked out here replace it.
  body->erase("recurrence");

  if (repeats) {
    const RecurrenceSlot latest = overrides.empty() ? *boundary : std::max(*boundary, overrides.back().slot);
    const auto meant =
        rs::RuleWallClock::of(*master_lines, *master_start, **series_zone, series_all_day, *boundary, latest);
    // Holds a pointer to the local `meant`, so it must not leave this block.
    const SlotShift shift{*boundary, first, successor_zone, successor_all_day, &meant};
    std::vector<RecurrenceSlot> required{first};
    for (const auto& o : overrides) {
      // The boundary's own edit is what the user changed; it becomes `first` and must not be
      // carried over a second time.
      if (o.slot == *boundary) continue;
      auto moved = shift_recurrence_slot(o.slot, shift);
      if (!moved) return tl::unexpected(moved.error());
      const bool cancelled = is_cancelled(*o.event);
      // A cancelled date is excluded again on the successor. A kept edit gets an RDATE, so its
      // slot is named explicitly even where the new rule does not reach it.
      successor_lines.push_back(format_recurrence_date_line(cancelled ? "EXDATE" : "RDATE", *moved, successor_all_day));
      if (cancelled) continue;
      required.push_back(*moved);
      auto source_id = required_string_member(*o.event, "id");
      if (!source_id) return tl::unexpected(source_id.error());
      auto copied = copy_successor_fields(*o.event);
      if (!copied) return tl::unexpected(copied.error());
      // Has the shape of Google's `originalStartTime`, because the execution finds the occurrence
      // by comparing the two.
      json original_start =
          successor_all_day
              ? json{{"date", rs::hyphenated_date(moved->date)}}
              : json{{"dateTime", utc_to_rfc3339(UtcTime(rs::slot_instant(*moved).time_since_epoch()))}, {"timeZone", successor_zone->name()}};
      // The target stays empty; it can be filled only once the successor exists and its
      // occurrences have ids and etags.
      parts.moves.push_back({std::move(*source_id), std::move(original_start), std::move(*copied), std::nullopt});
    }
    // Tests the final lines, exclusions included, for the first occurrence and each moved edit. A
    // slot missing here would otherwise surface during the migration, with the successor already
    // created.
    auto produced = rs::recurrence_contains_slots(successor_lines, first, required, *successor_zone, successor_all_day);
    if (!produced) return tl::unexpected(produced.error());
    if (!*produced)
      return qim::fail(
          "The edited repeat schedule excludes the selected event or an existing individual edit. Adjust Repeat "
          "before saving.");
    (*body)["recurrence"] = successor_lines;
    // Google requires a time zone on start and end of a timed repeating event in order to expand
    // its rule.
    if (!successor_all_day) {
      (*body)["start"]["timeZone"] = successor_zone->name();
      (*body)["end"]["timeZone"] = successor_zone->name();
    }
  }
  parts.successor_body = std::move(*body);
  parts.retire = std::move(retire);
  auto op = build_split_operation(std::move(parts));
  if (!op) return tl::unexpected(op.error());
  return finish_split_operation(std::move(*op), edited.title, source);
}

}  // namespace qim_app_shared::external_calendars::google_series
