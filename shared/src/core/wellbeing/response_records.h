#pragma once
// The JSON records inside a wellbeing reply: its metadata with per-section and
// per-window paging, the reload hints, and each operation's conflicts and
// current object versions. Only shape and member types are checked here;
// the code using a value checks its syntax.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace qim_app_shared::core::wellbeing {

struct SectionMeta {
  bool complete = false;
  std::string next_cursor;
  bool operator==(const SectionMeta&) const = default;
};

struct WindowPageMeta {
  std::uint64_t index = 0;
  std::string from_date;
  std::string to_date;
  std::vector<std::string> habit_uuids;
  bool complete = false;
  std::string next_cursor;
  std::string token;
  bool unchanged = false;
  bool operator==(const WindowPageMeta&) const = default;
};

struct ResponseMeta {
  std::map<std::string, SectionMeta> sections;
  std::optional<std::string> from_date;
  std::optional<std::string> to_date;
  std::int64_t account_version = 0;
  bool stats_pending = false;
  std::optional<std::string> capabilities;  // JSON text as sent
  std::optional<std::vector<std::string>> current_dates;  // JSON texts of the elements
  std::vector<WindowPageMeta> windows;
  std::optional<bool> reflection_complete;
  std::optional<bool> reset_complete;
  std::optional<std::string> import_checkpoint;  // JSON text as sent
  bool operator==(const ResponseMeta&) const = default;
};

struct EntryRange {
  std::string habit_uuid;
  std::string from_date;
  std::string to_date;
  bool operator==(const EntryRange&) const = default;
};

struct Invalidation {
  std::vector<std::string> habit_uuids;
  std::vector<EntryRange> ranges;
  std::vector<std::string> sections;
  bool operator==(const Invalidation&) const = default;
};

struct Conflict {
  std::string kind;
  std::string uuid;
  bool operator==(const Conflict&) const = default;
};

struct ObjectRef {
  std::string kind;
  std::string uuid;
  std::int64_t version = 0;
  std::string revision;
  bool deleted = false;
  bool operator==(const ObjectRef&) const = default;
};

/// The reply's metadata from a whole text; failure without description.
qim::Result<ResponseMeta> decode_response_meta(std::string_view text);
/// "null" gives an empty list; otherwise a JSON array of conflicts.
qim::Result<std::vector<Conflict>> decode_conflicts(std::string_view text);
/// "null" gives an empty list; otherwise a JSON array of object references.
qim::Result<std::vector<ObjectRef>> decode_object_refs(std::string_view text);
/// One reload hint from a whole text ("null" fails).
qim::Result<Invalidation> decode_invalidation(std::string_view text);

}  // namespace qim_app_shared::core::wellbeing
