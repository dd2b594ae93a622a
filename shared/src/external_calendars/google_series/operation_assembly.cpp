/*
 * Assembles what a split sends and remembers. `copy_successor_fields` feeds
 * `build_successor_body`, whose result enters `build_split_operation` through `SplitParts`; a part
 * without a body means a deletion. The record then gets its boundary and titles from
 * `finish_split_operation`. One random identity ties the trimmed master, the successor and the
 * record together.
 */
#include "external_calendars/google_series/operation_assembly.h"

#include <array>

#include "core/kdSockets/outside_json.h"
#include "external_calendars/event_payload/google_event_body.h"
#include "external_calendars/google_series/series_markers.h"
#include "oauth_loopback/pkce.h"

namespace qim_app_shared::external_calendars::google_series {
namespace {

using nlohmann::json;

// A list of what may be copied, so members bound to the old event, such as "id", "etag" and
// "recurringEventId", stay behind. The count must match the names: a larger one would leave null
// pointers at the end.
constexpr std::array<const char*, 23> kCopiedFields{
    "summary",        "description",   "location",          "start",          "end",
    "status",         "colorId",       "transparency",      "visibility",     "reminders",
    "attendees",      "guestsCanInviteOthers", "guestsCanModify", "guestsCanSeeOtherGuests",
    "extendedProperties", "attachments", "conferenceData",   "source",         "eventType",
    "focusTimeProperties", "outOfOfficeProperties", "workingLocationProperties", "birthdayProperties"};

// "RDATE" is matched without a colon because parameters may follow it, as in "RDATE;VALUE=DATE:".
// A list holding only EXDATE lines does not count as repeating.
bool keeps_a_rule(const std::vector<std::string>& lines) {
  for (const auto& line : lines)
    if (line.starts_with("RRULE:") || line.starts_with("RDATE")) return true;
  return false;
}

}  // namespace

qim::Result<json> copy_successor_fields(const json& event) {
  if (!event.is_object() || is_cancelled(event)) return qim::fail("Cannot copy a deleted Google event");
  json out = json::object();
  for (const char* name : kCopiedFields)
    if (event.contains(name)) out[name] = event[name];
  return out;
}

qim::Result<json> build_successor_body(const ExternalEvent& edited, const json& selected,
                                       const std::string& zone_name) {
  ExternalEvent copy = edited;
  json source = core::kd_sockets::parse_outside_json(copy.source_json);
  // Source JSON that is unusable is replaced by an empty object, so the zone below always has a
  // place to go.
  if (source.is_discarded() || !source.is_object()) source = json::object();
  if (!source.contains("start") || !source["start"].is_object()) source["start"] = json::object();
  source["start"]["timeZone"] = zone_name;
  copy.source_json = source.dump();
  auto body = event_payload::build_google_event_body(copy);
  if (!body) return tl::unexpected(body.error());
  auto base = copy_successor_fields(selected);
  if (!base) return tl::unexpected(base.error());
  if (!body->is_object()) return qim::fail("Invalid Google event patch");
  // Whole top-level members are replaced, not merged: an edited "start" with a "dateTime" leaves
  // nothing of a selected "start" with a "date".
  for (const auto& [name, value] : body->items()) (*base)[name] = value;
  base->erase("recurrence");
  return base;
}

// Checks the plan before drawing an identity or building a body. `parts.series` must not be null,
// as it is dereferenced for the versions.
qim::Result<Operation> build_split_operation(SplitParts parts) {
  if (parts.owner.empty() || parts.account.empty() || parts.calendar_id.empty())
    return qim::fail("Google split identity is incomplete");
  // Without a rule or date list left, no repeating part would remain before the boundary.
  if (!keeps_a_rule(parts.trimmed)) return qim::fail("The first occurrence must use All events");
  if (!parts.successor_body && !parts.moves.empty()) return qim::fail("A deletion cannot migrate future exceptions");
  // 1,000 moves pass and 1,001 are refused; the retirement list has the same limit.
  if (parts.successor_body && parts.moves.size() > 1'000)
    return qim::fail("Too many Google overrides for one series split");
  if (parts.retire.size() > 1'000) return qim::fail("Invalid Google exception retirement plan");
  for (const auto& r : parts.retire)
    if (r.id.empty() || r.etag.empty()) return qim::fail("Invalid Google exception retirement plan");

  auto id = oauth_loopback::random_uuid_hex(1, "Could not draw a random Google change identity");
  if (!id) return tl::unexpected(id.error());
  Operation op;
  op.trim_patch = json{{"recurrence", parts.trimmed}};
  merge_extended_properties(op.trim_patch, parts.master);
  // Set after the merge, so a marker the master still carries from an earlier split cannot replace
  // the new one.
  set_private_property(op.trim_patch, kSplitOperationProperty, *id);
  if (parts.successor_body) {
    (*parts.successor_body)["id"] = *id;
    // The successor's event id and its marker are both the operation identity, so the new series
    // can be recognised by either.
    set_private_property(*parts.successor_body, kSplitOperationProperty, *id);
  }
  const json summary = member_or_null(parts.master, "summary");
  if (summary.is_string()) op.original_summary = summary.get<std::string>();
  auto master_id = required_string_member(parts.master, "id");
  if (!master_id) return tl::unexpected(master_id.error());
  auto master_etag = required_string_member(parts.master, "etag");
  if (!master_etag) return tl::unexpected(master_etag.error());
  auto versions = series_versions(*master_id, *parts.series);
  if (!versions) return tl::unexpected(versions.error());

  // Moves come last because the identity and the master were still being read above.
  op.owner = std::move(parts.owner);
  op.account = std::move(parts.account);
  op.calendar_id = std::move(parts.calendar_id);
  op.operation_id = std::move(*id);
  op.master_id = std::move(*master_id);
  op.master_etag = std::move(*master_etag);
  op.source_versions = std::move(*versions);
  op.successor_body = std::move(parts.successor_body);
  op.moves = std::move(parts.moves);
  op.retire = std::move(parts.retire);
  return op;
}

Operation finish_split_operation(Operation operation, const std::string& title, const json& source) {
  operation.boundary = member_or_null(source, "tavik_split_original");
  // The selected occurrence may have a title of its own; when it has none, the master's title set
  // earlier stays.
  const json selected_summary = member_or_null(member_or_null(source, "tavik_split_selected"), "summary");
  if (selected_summary.is_string()) operation.original_summary = selected_summary.get<std::string>();
  operation.summary = title;
  return operation;
}

}  // namespace qim_app_shared::external_calendars::google_series
