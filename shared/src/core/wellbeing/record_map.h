#pragma once
// The cached service objects of the wellbeing view, keyed by (kind, uuid),
// and their JSON form in the cache: an array of [[kind, uuid], {record}]
// entries in key order, each record object with its members in byte order.

#include <map>
#include <string>
#include <utility>

#include "base/error.h"
#include "core/kdSockets/json_reader.h"
#include "core/wellbeing/protocol.h"

namespace qim_app_shared::core::wellbeing {

using RecordKey = std::pair<std::string, std::string>;  // (kind, uuid)
using RecordMap = std::map<RecordKey, Record>;

/// Appends one record object (members in byte order, body compacted).
void write_record_json(std::string& out, const Record& record);
/// Appends the map as its array of entries; cannot fail.
void encode_record_map(std::string& out, const RecordMap& records);
/// One record object, or the array of its eight members in declared order.
qim::Result<Record> read_record_json(kd_sockets::JsonReader& reader);
/// The array of entries; a later entry of the same key wins. The key is
/// taken from the entry, never compared with the record inside.
qim::Result<RecordMap> decode_record_map(kd_sockets::JsonReader& reader);

}  // namespace qim_app_shared::core::wellbeing
