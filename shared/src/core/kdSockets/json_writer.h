#pragma once
// The few JSON writing helpers our records need. Output is byte-exact and
// compact (no white space), so records can be compared and hashed as bytes.
// The bytes must never change between versions: journaled calendar changes
// are identified by a hash of what these functions write.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qim_app_shared::core::kd_sockets {

/// Appends `s` as a JSON string: quotation mark and backslash escaped,
/// \b \f \n \r \t as short escapes, other controls as \u00xx (lower-case hex);
/// everything else, solidus, DEL and non-ASCII included, as it is.
void append_json_string(std::string& out, std::string_view s);

/// Appends ["a","b"].
void append_json_string_list(std::string& out, const std::vector<std::string>& list);
/// Appends [["a"],["b","c"]].
void append_json_string_table(std::string& out, const std::vector<std::vector<std::string>>& table);

/// Appends one object member `"key":value`, preceded by a comma unless
/// `first`; an absent value is written as null. Clears `first`.
void write_json_optional_string_field(std::string& out, bool& first, std::string_view key,
                                      const std::optional<std::string>& value);

}  // namespace qim_app_shared::core::kd_sockets
