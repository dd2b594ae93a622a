#pragma once
// One day's reflection: up to three good things, each with an optional
// reason, the day's zone and a completion mark. Its uuid is derived from
// its owner and day, so every device addresses the same object.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "core/wellbeing/protocol.h"

namespace qim_app_shared::pages::wellbeing {

struct ReflectionItem {
  std::string text;
  std::string why;
  bool operator==(const ReflectionItem&) const = default;
};

struct Reflection {
  std::string uuid;
  std::string date;
  std::string time_zone;
  std::vector<ReflectionItem> items;
  bool complete = false;
  std::int64_t version = 0;
  bool operator==(const Reflection&) const = default;
};

/// A loaded reflection as the dialog edits it: always three items.
struct ReflectionDraft {
  Reflection reflection;
  std::string revision;          // empty for a day never written
  std::int64_t base_version = 0;  // 0 for a day never written
  std::int64_t server_time_ms = 0;
  bool exists = false;  // the loaded record is live
  bool remove = false;  // the user asked to delete the stored entry
  bool operator==(const ReflectionDraft&) const = default;
};

/// The version-5 uuid of "tavik/wellbeing/<owner>/reflection//<date>".
std::string reflection_uuid(std::string_view owner_uuid, std::string_view date);

/// The reflection in a live record's body (object or array of its six
/// members; items as objects or pairs); only the JSON shape is checked.
qim::Result<Reflection> decode_reflection(const core::wellbeing::Record& record);

/// `items` cut or filled with empty items to exactly three.
std::vector<ReflectionItem> pad_reflection_items(std::vector<ReflectionItem> items);

}  // namespace qim_app_shared::pages::wellbeing
