/*
 * Checks and decodes a wellbeing reply, whose header and rows are lists of texts addressed by
 * position. handle_wellbeing_response validates the header first, then runs each table through
 * decode_rows with the decoder for its row type. Each row decoder tests the row's length before
 * indexing it, then validates the fields, and copies them into a struct once they pass. Errors all
 * collapse into malformed(), and the partly built response is dropped with them.
 */
#include "core/wellbeing/protocol.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "core/kdSockets/uuid.h"
#include "core/wellbeing/json_fields.h"
#include "core/wellbeing/protocol_columns.h"
#include "core/wellbeing/text_rules.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using kd_sockets::is_canonical_uuid;
using kd_sockets::TextRow;

// Matches exactly, case included, so a state or status the service adds later makes the reply
// malformed until it is listed below.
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

// An empty text stands for no value in these fields; anything else must be fully canonical.
bool optional_uuid(std::string_view t) { return t.empty() || is_canonical_uuid(t); }
bool optional_date(std::string_view t) { return t.empty() || is_canonical_date(t); }

// Only these two spellings count as flags; texts such as "true" or an empty one give nothing,
// which callers treat as malformed.
std::optional<bool> flag_text(std::string_view t) {
  if (t == "0") return false;
  if (t == "1") return true;
  return std::nullopt;
}

// Upper-case digits are refused, so one revision has a single spelling and can be compared as
// text.
bool lower_hex64(std::string_view t) {
  return t.size() == 64 &&
         std::all_of(t.begin(), t.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

qim::Result<Record> decode_record_row(const TextRow& row) {
  namespace column = record_column;
  // Must come before any row[...] below, which relies on all eight positions being there.
  if (row.size() != 8) return malformed();
  Record rec;
  if (!is_canonical_uuid(row[column::uuid]) || !optional_uuid(row[column::parent_uuid]) ||
      !optional_date(row[column::date])) {
    return malformed();
  }
  auto version = parse_integer_text(row[column::version]);
  if (!version || *version < 0) return malformed();
  // Version and revision have to agree: version 3 needs a 64-digit revision, while version 0 must
  // come with an empty one.
  if (*version > 0 ? !lower_hex64(row[column::revision]) : !row[column::revision].empty()) return malformed();
  auto deleted = flag_text(row[column::deleted]);
  if (!deleted) return malformed();
  // Applies to deleted records too, although their body is replaced further down.
  if (json_text_kind(row[column::body]) != kd_sockets::JsonReader::Kind::Object) return malformed();
  rec.kind = row[column::kind];
  rec.uuid = row[column::uuid];
  rec.version = *version;
  rec.revision = row[column::revision];
  rec.deleted = *deleted;
  rec.parent_uuid = row[column::parent_uuid];
  rec.date = row[column::date];
  // Whatever body a deleted record arrives with, it is stored as an empty object, so equal
  // deletions compare equal.
  rec.body = *deleted ? "{}" : row[column::body];
  return rec;
}

// Conflicts and objects are JSON texts inside the row and have decoders of their own; if either
// fails, the outcome fails as a whole.
qim::Result<OperationOutcome> decode_outcome_row(const TextRow& row) {
  namespace column = outcome_column;
  if (row.size() != 6) return malformed();
  if (!is_canonical_uuid(row[column::operation_uuid]) || !one_of(row[column::status], kStatuses) ||
      !is_response_code(row[column::code])) {
    return malformed();
  }
  auto conflicts = decode_conflicts(row[column::conflicts]);
  auto objects = decode_object_refs(row[column::objects]);
  auto number = parse_integer_text(row[column::number]);
  if (!conflicts || !objects || !number) return malformed();
  return OperationOutcome{row[column::operation_uuid], row[column::status], row[column::code],
                          std::move(*conflicts),       std::move(*objects), *number};
}

qim::Result<RangeValue> decode_range_row(const TextRow& row) {
  namespace column = range_column;
  if (row.size() != 5) return malformed();
  if (!is_canonical_uuid(row[column::uuid]) || !is_canonical_date(row[column::from_date]) ||
      !is_canonical_date(row[column::to_date])) {
    return malformed();
  }
  // Any kind of JSON value will do here, unlike a record's body, which must be an object. The text
  // column is carried without a check.
  if (!json_text_kind(row[column::value])) return malformed();
  return RangeValue{row[column::uuid], row[column::from_date], row[column::to_date], row[column::text],
                    row[column::value]};
}

qim::Result<Invalidation> decode_invalidation_row(const TextRow& row) {
  namespace column = invalidation_column;
  if (row.size() != 1) return malformed();
  return decode_invalidation(row[column::body]);
}

// Appends to out row by row and stops at the first bad one, leaving earlier rows in place. The
// caller must therefore discard out on failure, as handle_wellbeing_response does.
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

// Used for both day cells and period cells, which share one row layout. The checks run before any
// field is copied. The value, unit and currency texts are passed on without being checked.
qim::Result<Cell> decode_cell_row(const TextRow& row) {
  namespace column = cell_column;
  if (row.size() != 16) return malformed();
  if (!is_canonical_uuid(row[column::habit_uuid]) || !is_canonical_date(row[column::date]) ||
      !is_canonical_date(row[column::period_start]) || !is_canonical_date(row[column::period_end]) ||
      !is_canonical_uuid(row[column::policy_uuid]) || !optional_uuid(row[column::active_timer_uuid]) ||
      !one_of(row[column::state], kCellStates) || !one_of(row[column::answer_kind], kAnswerKinds)) {
    return malformed();
  }
  auto flags = parse_integer_text(row[column::flags]);
  // The upper bound also makes the later cast to std::uint16_t lossless.
  if (!flags || *flags < 0 || *flags > 255) return malformed();
  std::optional<double> progress;
  // An empty text means no progress is given and leaves the optional empty, which is different
  // from a progress of 0.
  if (!row[column::progress].empty()) {
    progress = parse_decimal_text(row[column::progress]);
    // isfinite is needed besides the range test because NaN compares false with both bounds and
    // would otherwise pass.
    if (!progress || !std::isfinite(*progress) || *progress < 0 || *progress > 1) return malformed();
  }
  // The goal is kept as JSON text; only its being a JSON value is tested.
  if (!json_text_kind(row[column::goal])) return malformed();
  auto version = parse_integer_text(row[column::version]);
  auto boundary = parse_integer_text(row[column::next_boundary]);
  if (!version || !boundary) return malformed();
  Cell c;
  c.habit_uuid = row[column::habit_uuid];
  c.date = row[column::date];
  c.period_start = row[column::period_start];
  c.period_end = row[column::period_end];
  c.state = row[column::state];
  c.value = row[column::value];
  c.goal = row[column::goal];
  c.unit = row[column::unit];
  c.currency = row[column::currency];
  c.flags = static_cast<std::uint16_t>(*flags);
  c.progress = progress;
  c.version = *version;
  c.policy_uuid = row[column::policy_uuid];
  c.next_boundary_ms = *boundary;
  c.active_timer_uuid = row[column::active_timer_uuid];
  c.answer_kind = row[column::answer_kind];
  return c;
}

qim::Result<WellbeingResponse> handle_wellbeing_response(const kd_sockets::RObj& reply) {
  const auto& h = reply.p3;
  // The exact counts guard the fixed positions used below: nine header texts starting with "1",
  // five tables in p5 and nothing in p6.
  if (h.size() != 9 || h[0] != "1" || reply.p5.size() != 5 || !reply.p6.empty()) return malformed();
  if (!optional_uuid(h[1]) || !one_of(h[6], kSyncStates)) return malformed();
  // Replies other than "Success" may leave the generation empty; a successful one must name it.
  if (reply.p1 == "Success" && h[1].empty()) return malformed();
  WellbeingResponse out;
  out.generation = h[1];
  // The receipt and both cursors are taken as opaque texts, with no check on their form.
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
  // The order of the p5 tables is part of the format: cells, periods, outcomes, range values,
  // invalidations. Cells and periods use the same decoder, so swapping those two would go
  // unnoticed here.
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
