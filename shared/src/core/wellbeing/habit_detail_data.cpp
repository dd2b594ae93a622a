/*
 * Converts a window of cells to its cached JSON text and back, and builds the key it is cached
 * under. Encoding writes the members in a fixed order; decoding accepts them through rules and
 * fails as a whole on malformed text.
 */
#include "core/wellbeing/habit_detail_data.h"

#include "core/kdSockets/json_writer.h"
#include "core/wellbeing/json_fields.h"

namespace qim_app_shared::core::wellbeing {
namespace {

// The object of cells by date; a later cell of a date replaces an earlier one.
qim::Result<void> read_cells(JsonReader& r, std::map<std::string, Cell>& out) {
  if (!r.begin_object()) return malformed();
  for (;;) {
    auto key = r.next_key();
    if (!key) return malformed();
    // An empty key marks the end of the object, as opposed to the failed read handled above.
    if (!*key) return {};
    auto cell = read_cell_json(r);
    if (!cell) return malformed();
    out.insert_or_assign(std::move(**key), std::move(*cell));
  }
}

}  // namespace

std::string detail_window_key(std::string_view habit_uuid, std::string_view first_date, std::string_view end_date) {
  std::string key;
  // The extra 2 is for the two colons.
  key.reserve(habit_uuid.size() + first_date.size() + end_date.size() + 2);
  key.append(habit_uuid).append(":").append(first_date).append(":").append(end_date);
  return key;
}

// An empty window without an error, with epoch 7, becomes
// {"cells":{},"cells_error":null,"epoch":7,"valid_until_ms":0}.
std::string encode_habit_detail(const HabitDetailData& data) {
  std::string out = "{\"cells\":{";
  bool first = true;
  for (const auto& [date, cell] : data.cells) {
    if (!first) out += ',';
    first = false;
    kd_sockets::append_json_string(out, date);
    out += ':';
    write_cell_json(out, cell);
  }
  out += "},";
  // A fresh flag is needed because the comma after "cells" is already written; reusing the used-up
  // one would add a second comma.
  bool first_member = true;
  kd_sockets::write_json_optional_string_field(out, first_member, "cells_error", data.cells_error);
  out += ",\"epoch\":";
  // A missing epoch is written as null, which decoding reads back as no epoch, distinct from epoch
  // 0.
  out += data.epoch ? std::to_string(*data.epoch) : "null";
  out += ",\"valid_until_ms\":";
  out += std::to_string(data.valid_until_ms);
  out += '}';
  return out;
}

qim::Result<HabitDetailData> decode_habit_detail(std::string_view text) {
  HabitDetailData d;
  const MemberRule m[] = {
      {"cells", Absent::Fails, Null::Fails, [&d](JsonReader& r) { return read_cells(r, d.cells); }},
      {"cells_error", Absent::Default, Null::Default, into(d.cells_error)},
      {"epoch", Absent::Default, Null::Default,
       [&d](JsonReader& r) -> qim::Result<void> {
         auto v = read_u64(r);
         if (!v) return malformed();
         d.epoch = *v;
         return {};
       }},
      {"valid_until_ms", Absent::Default, Null::Fails, into(d.valid_until_ms)},
  };
  if (!read_whole_object(text, m)) return malformed();
  return d;
}

}  // namespace qim_app_shared::core::wellbeing
