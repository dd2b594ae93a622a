#include "core/wellbeing/record_map.h"

#include "core/kdSockets/json_writer.h"
#include "core/wellbeing/compact_json.h"
#include "core/wellbeing/json_fields.h"

namespace qim_app_shared::core::wellbeing {

using kd_sockets::append_json_string;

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
  out += '[';
  bool first = true;
  for (const auto& [key, record] : records) {
    if (!first) out += ',';
    first = false;
    out += "[[";
    append_json_string(out, key.first);
    out += ',';
    append_json_string(out, key.second);
    out += "],";
    write_record_json(out, record);
    out += ']';
  }
  out += ']';
}

qim::Result<Record> read_record_json(JsonReader& reader) {
  Record rec;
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
  if (auto n = peek_array_length(reader); n && *n != std::size(m)) return malformed();
  if (!read_record(reader, m)) return malformed();
  return rec;
}

qim::Result<RecordMap> decode_record_map(JsonReader& reader) {
  RecordMap out;
  auto entry = [&](JsonReader& e) -> qim::Result<void> {
    if (!e.begin_array() || !e.next_element().value_or(false)) return malformed();
    auto key = read_text_list(e);
    if (!key || key->size() != 2) return malformed();
    if (!e.next_element().value_or(false)) return malformed();
    auto record = read_record_json(e);
    if (!record) return malformed();
    auto end = e.next_element();
    if (!end || *end) return malformed();
    out.insert_or_assign(RecordKey{(*key)[0], (*key)[1]}, std::move(*record));
    return {};
  };
  if (!read_array(reader, entry)) return malformed();
  return out;
}

}  // namespace qim_app_shared::core::wellbeing
