#pragma once
// One day, or one schedule period, of one habit: its state, value, goal in
// force and progress. Comes from reply rows and, as JSON, from detail
// payloads and the cached wellbeing view.

#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
#include "core/kdSockets/json_reader.h"

namespace qim_app_shared::core::wellbeing {

struct Cell {
  std::string habit_uuid;
  std::string date;
  std::string period_start;
  std::string period_end;
  std::string state;
  std::string value;
  std::string goal = "null";  // JSON text as sent
  std::string unit;
  std::string currency;
  std::uint16_t flags = 0;
  std::optional<double> progress;
  std::int64_t version = 0;
  std::string policy_uuid;
  std::int64_t next_boundary_ms = 0;
  std::string active_timer_uuid;
  std::string answer_kind;
  bool operator==(const Cell&) const = default;
};

/// Index 0 to 15 of a member name, or -1 for a name to skip.
int cell_member_index(std::string_view name);
/// One cell at the reader's position (object or array form); JSON types only.
qim::Result<Cell> read_cell_json(kd_sockets::JsonReader& reader);
/// Appends a progress as a JSON number, or null when absent or not finite.
void append_progress_json(std::string& out, const std::optional<double>& progress);
/// Appends the compact object form, members in fixed order; a missing or
/// non-finite progress is written as null.
void write_cell_json(std::string& out, const Cell& cell);

}  // namespace qim_app_shared::core::wellbeing
