#include "core/wellbeing/cell_map.h"

#include <charconv>
#include <cmath>

#include "core/kdSockets/json_writer.h"
#include "core/wellbeing/compact_json.h"
#include "core/wellbeing/json_fields.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using kd_sockets::append_json_string;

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
  member(out, "goal"), append_compact_json(out, c.goal);
  member(out, "habit_uuid"), append_json_string(out, c.habit_uuid);
  member(out, "next_boundary_ms"), out += std::to_string(c.next_boundary_ms);
  member(out, "period_end"), append_json_string(out, c.period_end);
  member(out, "period_start"), append_json_string(out, c.period_start);
  member(out, "policy_uuid"), append_json_string(out, c.policy_uuid);
  member(out, "progress");
  if (c.progress && std::isfinite(*c.progress)) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *c.progress);
    out.append(buf, ec == std::errc() ? end : buf);
  } else {
    out += "null";
  }
  member(out, "state"), append_json_string(out, c.state);
  member(out, "unit"), append_json_string(out, c.unit);
  member(out, "value"), append_json_string(out, c.value);
  member(out, "version"), out += std::to_string(c.version);
  out += '}';
}

}  // namespace

void encode_cell_map(std::string& out, const CellMap& cells) {
  out += '[';
  bool first = true;
  for (const auto& [key, cell] : cells) {
    if (!first) out += ',';
    first = false;
    out += "[[";
    append_json_string(out, key.first);
    out += ',';
    append_json_string(out, key.second);
    out += "],";
    write_cache_cell(out, cell);
    out += ']';
  }
  out += ']';
}

qim::Result<CellMap> decode_cell_map(JsonReader& reader) {
  CellMap out;
  auto entry = [&](JsonReader& e) -> qim::Result<void> {
    if (!e.begin_array() || !e.next_element().value_or(false)) return malformed();
    auto key = read_text_list(e);
    if (!key || key->size() != 2) return malformed();
    if (!e.next_element().value_or(false)) return malformed();
    // The positional form names every field, progress included.
    if (auto n = peek_array_length(e); n && *n != 16) return malformed();
    auto cell = read_cell_json(e);
    if (!cell) return malformed();
    auto end = e.next_element();
    if (!end || *end) return malformed();
    out.insert_or_assign(CellKey{(*key)[0], (*key)[1]}, std::move(*cell));
    return {};
  };
  if (!read_array(reader, entry)) return malformed();
  return out;
}

}  // namespace qim_app_shared::core::wellbeing
