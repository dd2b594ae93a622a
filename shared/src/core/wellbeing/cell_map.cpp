/*
 * Converts a map of cells to and from the cache's JSON text. The keyed-entry helpers handle the
 * map, while this code supplies how a single cell is written and read. Writing uses its own member
 * order, but reading shares read_cell_json with the detail payload.
 */
#include "core/wellbeing/cell_map.h"

#include "core/kdSockets/json_writer.h"
#include "core/wellbeing/compact_json.h"
#include "core/wellbeing/json_fields.h"
#include "core/wellbeing/keyed_entries.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using kd_sockets::append_json_string;

// Writes the comma, name and colon before a value; only the first member of an object goes without
// the comma.
void member(std::string& out, const char* name, bool first = false) {
  if (!first) out += ',';
  append_json_string(out, name);
  out += ':';
}

// The cache writes members in byte order of their names, unlike the detail
// payload's field order.
void write_cache_cell(std::string& out, const Cell& c) {
  out += '{';
  member(out, "active_timer_uuid", true), append_json_string(out, c.active_timer_uuid);
  member(out, "answer_kind"), append_json_string(out, c.answer_kind);
  member(out, "currency"), append_json_string(out, c.currency);
  member(out, "date"), append_json_string(out, c.date);
  member(out, "flags"), out += std::to_string(c.flags);
  // The goal passes through the compact writer here, whereas write_cell_json copies its text as it
  // is.
  member(out, "goal"), append_compact_json(out, c.goal);
  member(out, "habit_uuid"), append_json_string(out, c.habit_uuid);
  member(out, "next_boundary_ms"), out += std::to_string(c.next_boundary_ms);
  member(out, "period_end"), append_json_string(out, c.period_end);
  member(out, "period_start"), append_json_string(out, c.period_start);
  member(out, "policy_uuid"), append_json_string(out, c.policy_uuid);
  member(out, "progress"), append_progress_json(out, c.progress);
  member(out, "state"), append_json_string(out, c.state);
  member(out, "unit"), append_json_string(out, c.unit);
  member(out, "value"), append_json_string(out, c.value);
  member(out, "version"), out += std::to_string(c.version);
  out += '}';
}

}  // namespace

void encode_cell_map(std::string& out, const CellMap& cells) { encode_keyed_entries(out, cells, write_cache_cell); }

// An array of 15 elements is refused before any field is read. A cell in object form goes straight
// to read_cell_json, where a missing progress is accepted.
qim::Result<CellMap> decode_cell_map(JsonReader& reader) {
  return decode_keyed_entries<Cell>(reader, [](JsonReader& e) -> qim::Result<Cell> {
    // The positional form names every field, progress included.
    if (auto n = peek_array_length(e); n && *n != 16) return malformed();
    return read_cell_json(e);
  });
}

}  // namespace qim_app_shared::core::wellbeing
