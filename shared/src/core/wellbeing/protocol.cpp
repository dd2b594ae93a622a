#include "core/wellbeing/protocol.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "core/kdSockets/uuid.h"
#include "core/wellbeing/json_fields.h"
#include "core/wellbeing/text_rules.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using kd_sockets::is_canonical_uuid;
using kd_sockets::TextRow;

template <std::size_t N>
bool one_of(std::string_view text, const std::array<std::string_view, N>& set) {
  return std::find(set.begin(), set.end(), text) != set.end();
}

constexpr std::array<std::string_view, 4> kSyncStates = {"current", "pending", "server_behind",
                                                         "resync_required"};
constexpr std::array<std::string_view, 12> kCellStates = {
    "open",    "future", "failed",  "paused",   "not_due",  "partial",
    "success", "unknown", "skipped", "archived", "recorded", "completed"};
constexpr std::array<std::string_view, 5> kAnswerKinds = {"boolean", "quantity", "duration", "checklist",
                                                          "rating"};
constexpr std::array<std::string_view, 4> kStatuses = {"applied", "replayed", "conflict", "validation"};

bool optional_uuid(std::string_view t) { return t.empty() || is_canonical_uuid(t); }
bool optional_date(std::string_view t) { return t.empty() || is_canonical_date(t); }

std::optional<bool> flag_text(std::string_view t) {
  if (t == "0") return false;
  if (t == "1") return true;
  return std::nullopt;
}

bool lower_hex64(std::string_view t) {
  return t.size() == 64 &&
         std::all_of(t.begin(), t.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

qim::Result<Record> decode_record_row(const TextRow& row) {
  if (row.size() != 8) return malformed();
  Record rec;
  if (!is_canonical_uuid(row[1]) || !optional_uuid(row[5]) || !optional_date(row[6])) return malformed();
  auto version = parse_integer_text(row[2]);
  if (!version || *version < 0) return malformed();
  if (*version > 0 ? !lower_hex64(row[3]) : !row[3].empty()) return malformed();
  auto deleted = flag_text(row[4]);
  if (!deleted) return malformed();
  if (json_text_kind(row[7]) != kd_sockets::JsonReader::Kind::Object) return malformed();
  rec.kind = row[0];
  rec.uuid = row[1];
  rec.version = *version;
  rec.revision = row[3];
  rec.deleted = *deleted;
  rec.parent_uuid = row[5];
  rec.date = row[6];
  rec.body = *deleted ? "{}" : row[7];
  return rec;
}

qim::Result<OperationOutcome> decode_outcome_row(const TextRow& row) {
  if (row.size() != 6) return malformed();
  if (!is_canonical_uuid(row[0]) || !one_of(row[1], kStatuses) || !is_response_code(row[2])) return malformed();
  auto conflicts = decode_conflicts(row[3]);
  auto objects = decode_object_refs(row[4]);
  auto number = parse_integer_text(row[5]);
  if (!conflicts || !objects || !number) return malformed();
  return OperationOutcome{row[0], row[1], row[2], std::move(*conflicts), std::move(*objects), *number};
}

qim::Result<RangeValue> decode_range_row(const TextRow& row) {
  if (row.size() != 5) return malformed();
  if (!is_canonical_uuid(row[0]) || !is_canonical_date(row[1]) || !is_canonical_date(row[2])) return malformed();
  if (!json_text_kind(row[4])) return malformed();
  return RangeValue{row[0], row[1], row[2], row[3], row[4]};
}

qim::Result<Invalidation> decode_invalidation_row(const TextRow& row) {
  if (row.size() != 1) return malformed();
  return decode_invalidation(row[0]);
}

template <class T>
qim::Result<void> decode_rows(const kd_sockets::TextTable& table, qim::Result<T> (*decode)(const TextRow&),
                              std::vector<T>& out) {
  out.reserve(table.size());
  for (const auto& row : table) {
    auto v = decode(row);
    if (!v) return malformed();
    out.push_back(std::move(*v));
  }
  return {};
}

}  // namespace

qim::Result<Cell> decode_cell_row(const TextRow& row) {
  if (row.size() != 16) return malformed();
  if (!is_canonical_uuid(row[0]) || !is_canonical_date(row[1]) || !is_canonical_date(row[2]) ||
      !is_canonical_date(row[3]) || !is_canonical_uuid(row[12]) || !optional_uuid(row[14]) ||
      !one_of(row[4], kCellStates) || !one_of(row[15], kAnswerKinds)) {
    return malformed();
  }
  auto flags = parse_integer_text(row[9]);
  if (!flags || *flags < 0 || *flags > 255) return malformed();
  std::optional<double> progress;
  if (!row[10].empty()) {
    progress = parse_decimal_text(row[10]);
    if (!progress || !std::isfinite(*progress) || *progress < 0 || *progress > 1) return malformed();
  }
  if (!json_text_kind(row[6])) return malformed();
  auto version = parse_integer_text(row[11]);
  auto boundary = parse_integer_text(row[13]);
  if (!version || !boundary) return malformed();
  Cell c;
  c.habit_uuid = row[0];
  c.date = row[1];
  c.period_start = row[2];
  c.period_end = row[3];
  c.state = row[4];
  c.value = row[5];
  c.goal = row[6];
  c.unit = row[7];
  c.currency = row[8];
  c.flags = static_cast<std::uint16_t>(*flags);
  c.progress = progress;
  c.version = *version;
  c.policy_uuid = row[12];
  c.next_boundary_ms = *boundary;
  c.active_timer_uuid = row[14];
  c.answer_kind = row[15];
  return c;
}

qim::Result<WellbeingResponse> handle_wellbeing_response(const kd_sockets::RObj& reply) {
  const auto& h = reply.p3;
  if (h.size() != 9 || h[0] != "1" || reply.p5.size() != 5 || !reply.p6.empty()) return malformed();
  if (!optional_uuid(h[1]) || !one_of(h[6], kSyncStates)) return malformed();
  if (reply.p1 == "Success" && h[1].empty()) return malformed();
  WellbeingResponse out;
  out.generation = h[1];
  out.receipt = h[2];
  out.sync_cursor = h[3];
  out.next_cursor = h[4];
  auto has_more = flag_text(h[5]);
  auto now = parse_integer_text(h[7]);
  if (!has_more || !now) return malformed();
  out.has_more = *has_more;
  out.sync_state = h[6];
  out.server_now_ms = *now;
  auto meta = decode_response_meta(h[8]);
  if (!meta) return malformed();
  out.meta = std::move(*meta);
  if (!decode_rows(reply.p4, &decode_record_row, out.records) ||
      !decode_rows(reply.p5[0], &decode_cell_row, out.cells) ||
      !decode_rows(reply.p5[1], &decode_cell_row, out.periods) ||
      !decode_rows(reply.p5[2], &decode_outcome_row, out.outcomes) ||
      !decode_rows(reply.p5[3], &decode_range_row, out.range_values) ||
      !decode_rows(reply.p5[4], &decode_invalidation_row, out.invalidations)) {
    return malformed();
  }
  return out;
}

}  // namespace qim_app_shared::core::wellbeing
