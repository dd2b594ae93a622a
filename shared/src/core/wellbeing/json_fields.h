#pragma once
// Typed reading of wellbeing JSON records over the pull reader. A record is a
// JSON object keyed by member name or a JSON array of its members in declared
// order; each member says whether it may be absent and what a null gives.
// Unknown members are skipped, a repeated member fails. Failures carry no
// description: callers map them to their own code.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "core/kdSockets/json_reader.h"

namespace qim_app_shared::core::wellbeing {

using kd_sockets::JsonReader;

enum class Absent { Fails, Default };
enum class Null { Fails, Default };

struct MemberRule {
  std::string_view name;
  Absent absent = Absent::Fails;
  Null null = Null::Fails;
  /// Reads the member's (non-null) value into its destination.
  std::function<qim::Result<void>(JsonReader&)> read;
};

/// The failure every typed reader returns.
tl::unexpected<qim::Error> malformed();

/// The kind of the one JSON value a whole text holds (white space around
/// it allowed); nothing when the text holds anything else.
std::optional<JsonReader::Kind> json_text_kind(std::string_view text);

/// The element count of the array at the reader's position, counted on a
/// copy so the reader does not move; none when no array is there.
std::optional<std::size_t> peek_array_length(const JsonReader& reader);

/// Reads one record at the reader's position by `members`.
qim::Result<void> read_record(JsonReader& reader, std::span<const MemberRule> members);
/// Reads a whole text holding exactly one JSON object by `members`.
qim::Result<void> read_whole_object(std::string_view text, std::span<const MemberRule> members);
/// Reads a whole text holding exactly one value with `read`.
qim::Result<void> read_whole(std::string_view text, const std::function<qim::Result<void>(JsonReader&)>& read);

qim::Result<std::string> read_text(JsonReader& reader);
qim::Result<bool> read_flag(JsonReader& reader);
/// A JSON number without fraction or exponent inside the signed 64-bit range.
qim::Result<std::int64_t> read_i64(JsonReader& reader);
/// A JSON number without fraction or exponent from 0 to 2^64-1.
qim::Result<std::uint64_t> read_u64(JsonReader& reader);
/// Any JSON number as a double.
qim::Result<double> read_real(JsonReader& reader);
/// Any JSON value, kept as the exact text it was written as.
qim::Result<std::string> read_raw_value(JsonReader& reader);
/// A JSON array; `element` reads each element in order.
qim::Result<void> read_array(JsonReader& reader, const std::function<qim::Result<void>(JsonReader&)>& element);
qim::Result<std::vector<std::string>> read_text_list(JsonReader& reader);

/// Destination binders for member tables.
std::function<qim::Result<void>(JsonReader&)> into(std::string& out);
std::function<qim::Result<void>(JsonReader&)> into(std::optional<std::string>& out);
std::function<qim::Result<void>(JsonReader&)> into(bool& out);
std::function<qim::Result<void>(JsonReader&)> into(std::optional<bool>& out);
std::function<qim::Result<void>(JsonReader&)> into(std::int64_t& out);
std::function<qim::Result<void>(JsonReader&)> into(std::uint64_t& out);
std::function<qim::Result<void>(JsonReader&)> into(std::vector<std::string>& out);
std::function<qim::Result<void>(JsonReader&)> into(std::vector<std::int64_t>& out);

/// Reads one nested record with `read_one`.
template <class T, class Out>
std::function<qim::Result<void>(JsonReader&)> into_one(Out& out, qim::Result<T> (*read_one)(JsonReader&)) {
  return [&out, read_one](JsonReader& r) -> qim::Result<void> {
    auto v = read_one(r);
    if (!v) return tl::unexpected(v.error());
    out = std::move(*v);
    return {};
  };
}

/// Reads a list of records, each element by `read_one`.
template <class T>
std::function<qim::Result<void>(JsonReader&)> into_list(std::vector<T>& out,
                                                        qim::Result<T> (*read_one)(JsonReader&)) {
  return [&out, read_one](JsonReader& r) -> qim::Result<void> {
    return read_array(r, [&](JsonReader& e) -> qim::Result<void> {
      auto v = read_one(e);
      if (!v) return tl::unexpected(v.error());
      out.push_back(std::move(*v));
      return {};
    });
  };
}

/// JSON null as an empty list, or an array read element by element.
template <class T>
qim::Result<std::vector<T>> read_nullable_list(JsonReader& r, qim::Result<T> (*read_one)(JsonReader&)) {
  std::vector<T> out;
  auto k = r.peek();
  if (!k) return malformed();
  if (*k == JsonReader::Kind::Null) {
    if (!r.read_null()) return malformed();
    return out;
  }
  if (!into_list(out, read_one)(r)) return malformed();
  return out;
}

}  // namespace qim_app_shared::core::wellbeing
