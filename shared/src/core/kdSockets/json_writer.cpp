/*
 * Appends JSON text to the end of a string the caller owns. The table writer calls the list writer
 * for each row, and the list writer calls the string writer for each item. The optional field
 * writer sends both key and text through the string writer, so escaping is done in one place.
 */
#include "core/kdSockets/json_writer.h"

namespace qim_app_shared::core::kd_sockets {

void append_json_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.reserve(out.size() + s.size() + 2);
  out += '"';
  // Runs that need no escape go in whole: most texts are one such run.
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Unsigned, because bytes of non-ASCII text could be negative as plain char and would then
    // pass for controls below 0x20.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    // For `ab"c` the quote at i = 2 flushes `ab` and sets run to 3; the append after the loop
    // writes `c`.
    out.append(s, run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(s, run, s.size() - run);
  out += '"';
}

void append_json_string_list(std::string& out, const std::vector<std::string>& list) {
  out += '[';
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    append_json_string(out, list[i]);
  }
  out += ']';
}

void append_json_string_table(std::string& out, const std::vector<std::vector<std::string>>& table) {
  out += '[';
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i) out += ',';
    append_json_string_list(out, table[i]);
  }
  out += ']';
}

void write_json_optional_string_field(std::string& out, bool& first, std::string_view key,
                                      const std::optional<std::string>& value) {
  if (!first) out += ',';
  first = false;
  append_json_string(out, key);
  out += ':';
  if (value) {
    append_json_string(out, *value);
  } else {
    out += "null";
  }
}

}  // namespace qim_app_shared::core::kd_sockets
