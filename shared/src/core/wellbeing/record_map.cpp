/*
 * Writes records as JSON and reads them back, singly or as a keyed map. The map functions leave
 * the entry structure to the keyed_entries helpers and supply the per-record writer and reader. A
 * record's body travels as nested JSON, not as a quoted string, so both directions treat it apart
 * from the other members.
 */
#include "core/wellbeing/record_map.h"

#include "core/kdSockets/json_writer.h"
#include "core/wellbeing/compact_json.h"
#include "core/wellbeing/json_fields.h"
#include "core/wellbeing/keyed_entries.h"

namespace qim_app_shared::core::wellbeing {

using kd_sockets::append_json_string;

// Members are written in alphabetical order with the body compacted, so keep that order when
// adding one if the output is to stay uniform.
void write_record_json(std::string& out, const Record& r) {
  out += "{\"body\":";
  append_compact_json(out, r.body);
  out += ",\"date\":";
  append_json_string(out, r.date);
  out += ",\"deleted\":";
  out += r.deleted ? "true" : "false";
  out += ",\"kind\":";
  append_json_string(out, r.kind);
  out += ",\"parent_uuid\":";
  append_json_string(out, r.parent_uuid);
  out += ",\"revision\":";
  append_json_string(out, r.revision);
  out += ",\"uuid\":";
  append_json_string(out, r.uuid);
  out += ",\"version\":";
  out += std::to_string(r.version);
  out += '}';
}

void encode_record_map(std::string& out, const RecordMap& records) {
  encode_keyed_entries(out, records, write_record_json);
}

qim::Result<Record> read_record_json(JsonReader& reader) {
  Record rec;
  // Keeps the body as raw JSON text without interpreting it; typed reading is left to those who
  // know the record's kind.
  auto body = [&](JsonReader& r) -> qim::Result<void> {
    auto v = read_raw_value(r);
    if (!v) return malformed();
    rec.body = std::move(*v);
    return {};
  };
  const MemberRule m[] = {
      {"kind", Absent::Fails, Null::Fails, into(rec.kind)},
      {"uuid", Absent::Fails, Null::Fails, into(rec.uuid)},
      {"version", Absent::Fails, Null::Fails, into(rec.version)},
      {"revision", Absent::Fails, Null::Fails, into(rec.revision)},
      {"deleted", Absent::Fails, Null::Fails, into(rec.deleted)},
      {"parent_uuid", Absent::Fails, Null::Fails, into(rec.parent_uuid)},
      {"date", Absent::Fails, Null::Fails, into(rec.date)},
      {"body", Absent::Fails, Null::Fails, body},
  };
  // If the record comes as an array, its length must equal the number of rules, eight; for other
  // values the peek gives no length and the test is skipped.
  if (auto n = peek_array_length(reader); n && *n != std::size(m)) return malformed();
  if (!read_record(reader, m)) return malformed();
  return rec;
}

// Each entry goes through read_record_json, so the strict member rules above hold for records in a
// map too.
qim::Result<RecordMap> decode_record_map(JsonReader& reader) {
  return decode_keyed_entries<Record>(reader, read_record_json);
}

}  // namespace qim_app_shared::core::wellbeing
