#pragma once
// The cache's form of a map keyed by a pair of texts: an array of
// [[first, second], value] entries in key order. Read back, a later entry
// of the same key wins, and the key is the entry's, never the value's.

#include <map>
#include <string>
#include <utility>

#include "core/kdSockets/json_writer.h"
#include "core/wellbeing/json_fields.h"

namespace qim_app_shared::core::wellbeing {

using TextPair = std::pair<std::string, std::string>;

template <class V, class Write>
void encode_keyed_entries(std::string& out, const std::map<TextPair, V>& map, Write write_value) {
  out += '[';
  bool first = true;
  for (const auto& [key, value] : map) {
    if (!first) out += ',';
    first = false;
    out += "[[";
    kd_sockets::append_json_string(out, key.first);
    out += ',';
    kd_sockets::append_json_string(out, key.second);
    out += "],";
    write_value(out, value);
    out += ']';
  }
  out += ']';
}

template <class V, class Read>
qim::Result<std::map<TextPair, V>> decode_keyed_entries(JsonReader& reader, Read read_value) {
  std::map<TextPair, V> out;
  auto entry = [&](JsonReader& e) -> qim::Result<void> {
    if (!e.begin_array() || !e.next_element().value_or(false)) return malformed();
    auto key = read_text_list(e);
    if (!key || key->size() != 2) return malformed();
    if (!e.next_element().value_or(false)) return malformed();
    qim::Result<V> value = read_value(e);
    if (!value) return malformed();
    auto end = e.next_element();
    if (!end || *end) return malformed();
    out.insert_or_assign(TextPair{(*key)[0], (*key)[1]}, std::move(*value));
    return {};
  };
  if (!read_array(reader, entry)) return malformed();
  return out;
}

}  // namespace qim_app_shared::core::wellbeing
