/*
 * Reads one habit cell from JSON and writes it back as a compact object. The member name table
 * fixes the numbering used by the reader's rules, the writer and cell_member_index, so the three
 * must change together. The reader fills a local cell and returns it only if the whole record was
 * accepted.
 */
#include "core/wellbeing/cell.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "core/kdSockets/json_writer.h"
#include "core/wellbeing/json_fields.h"

namespace qim_app_shared::core::wellbeing {
namespace {

// The position of a name is its index everywhere in this file. Inserting or moving one shifts the
// numbers the rules and the writer use, and would put values under wrong names.
constexpr std::array<std::string_view, 16> kMembers = {
    "habit_uuid", "date", "period_start", "period_end", "state", "value", "goal", "unit",
    "currency", "flags", "progress", "version", "policy_uuid", "next_boundary_ms",
    "active_timer_uuid", "answer_kind"};

}  // namespace

int cell_member_index(std::string_view name) {
  for (std::size_t i = 0; i < kMembers.size(); ++i) {
    if (kMembers[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// Every member must be present except progress, which may be missing or null. Callers get a
// complete cell or an error, not a half-filled one.
qim::Result<Cell> read_cell_json(kd_sockets::JsonReader& reader) {
  Cell c;
  auto flags = [&](JsonReader& r) -> qim::Result<void> {
    auto v = read_i64(r);
    // The bounds are those of the 16-bit field: 65536 would become 0 in the cast below, so it is
    // refused instead.
    if (!v || *v < 0 || *v > 65535) return malformed();
    c.flags = static_cast<std::uint16_t>(*v);
    return {};
  };
  auto progress = [&](JsonReader& r) -> qim::Result<void> {
    auto v = read_real(r);
    if (!v) return malformed();
    c.progress = *v;
    return {};
  };
  auto goal = [&](JsonReader& r) -> qim::Result<void> {
    auto v = read_raw_value(r);
    // The goal is kept as raw JSON text, not interpreted here.
    if (!v) return malformed();
    c.goal = std::move(*v);
    return {};
  };
  const MemberRule m[] = {
      {kMembers[0], Absent::Fails, Null::Fails, into(c.habit_uuid)},
      {kMembers[1], Absent::Fails, Null::Fails, into(c.date)},
      {kMembers[2], Absent::Fails, Null::Fails, into(c.period_start)},
      {kMembers[3], Absent::Fails, Null::Fails, into(c.period_end)},
      {kMembers[4], Absent::Fails, Null::Fails, into(c.state)},
      {kMembers[5], Absent::Fails, Null::Fails, into(c.value)},
      // The goal is any JSON value: a null keeps the default "null" text.
      {kMembers[6], Absent::Fails, Null::Default, goal},
      {kMembers[7], Absent::Fails, Null::Fails, into(c.unit)},
      {kMembers[8], Absent::Fails, Null::Fails, into(c.currency)},
      {kMembers[9], Absent::Fails, Null::Fails, flags},
      {kMembers[10], Absent::Default, Null::Default, progress},
      {kMembers[11], Absent::Fails, Null::Fails, into(c.version)},
      {kMembers[12], Absent::Fails, Null::Fails, into(c.policy_uuid)},
      {kMembers[13], Absent::Fails, Null::Fails, into(c.next_boundary_ms)},
      {kMembers[14], Absent::Fails, Null::Fails, into(c.active_timer_uuid)},
      {kMembers[15], Absent::Fails, Null::Fails, into(c.answer_kind)},
  };
  if (!read_record(reader, m)) return malformed();
  return c;
}

void append_progress_json(std::string& out, const std::optional<double>& progress) {
  // JSON has no form for NaN or infinity, so these are written like a missing progress.
  if (progress && std::isfinite(*progress)) {
    char buf[32];
    // The shortest text that reads back as the same double, such as 0.5 or 1; at most 24
    // characters, so the buffer is large enough.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *progress);
    out.append(buf, ec == std::errc() ? end : buf);
  } else {
    out += "null";
  }
}

void write_cell_json(std::string& out, const Cell& c) {
  using kd_sockets::append_json_string;
  // Index 0 opens the object and the others put a comma before their name, so key(0) must come
  // first and only once.
  auto key = [&](std::size_t i) {
    out += i == 0 ? "{" : ",";
    append_json_string(out, kMembers[i]);
    out += ':';
  };
  const std::string* texts[] = {&c.habit_uuid, &c.date, &c.period_start, &c.period_end, &c.state, &c.value};
  for (std::size_t i = 0; i < 6; ++i) {
    key(i);
    append_json_string(out, *texts[i]);
  }
  // The goal goes out verbatim, without quotes: it must already be valid JSON or the whole object
  // is broken.
  key(6), out += c.goal;
  key(7), append_json_string(out, c.unit);
  key(8), append_json_string(out, c.currency);
  key(9), out += std::to_string(c.flags);
  key(10), append_progress_json(out, c.progress);
  key(11), out += std::to_string(c.version);
  key(12), append_json_string(out, c.policy_uuid);
  key(13), out += std::to_string(c.next_boundary_ms);
  key(14), append_json_string(out, c.active_timer_uuid);
  key(15), append_json_string(out, c.answer_kind);
  out += '}';
}

}  // namespace qim_app_shared::core::wellbeing
