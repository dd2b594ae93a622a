#pragma once
// The decoded wellbeing reply. Decoding is all or nothing: one bad header,
// row or field rejects the whole reply, so callers never see a partial one.

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/kdSockets/robj.h"
#include "core/wellbeing/cell.h"
#include "core/wellbeing/response_records.h"

namespace qim_app_shared::core::wellbeing {

/// One server object as the service sends it and the cache keeps it.
struct Record {
  std::string kind;
  std::string uuid;
  std::int64_t version = 0;
  std::string revision;  // 64 lower-case hex digits, empty for version 0
  bool deleted = false;
  std::string parent_uuid;
  std::string date;
  std::string body = "{}";  // JSON object text; "{}" for a deleted record
  bool operator==(const Record&) const = default;
};

struct OperationOutcome {
  std::string operation_uuid;
  std::string status;  // "applied", "replayed", "conflict" or "validation"
  std::string code;
  std::vector<Conflict> conflicts;
  std::vector<ObjectRef> objects;
  std::int64_t number = 0;
  bool operator==(const OperationOutcome&) const = default;
};

struct RangeValue {
  std::string uuid;
  std::string from_date;
  std::string to_date;
  std::string text;
  std::string value;  // JSON text
  bool operator==(const RangeValue&) const = default;
};

struct WellbeingResponse {
  std::string generation;
  std::string receipt;
  std::string sync_cursor;
  std::string next_cursor;
  bool has_more = false;
  std::string sync_state;
  std::int64_t server_now_ms = 0;
  ResponseMeta meta;
  std::vector<Record> records;
  std::vector<Cell> cells;
  std::vector<Cell> periods;
  std::vector<OperationOutcome> outcomes;
  std::vector<RangeValue> range_values;
  std::vector<Invalidation> invalidations;
  bool operator==(const WellbeingResponse&) const = default;
};

/// Decodes a checked envelope's p3 to p6; failure without description.
qim::Result<WellbeingResponse> handle_wellbeing_response(const kd_sockets::RObj& reply);
/// One day or period cell from a reply row of 16 texts.
qim::Result<Cell> decode_cell_row(const kd_sockets::TextRow& row);

}  // namespace qim_app_shared::core::wellbeing
