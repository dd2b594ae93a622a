#pragma once
// Reading the typed body of a live wellbeing record: a record marked deleted
// never yields an object, whatever its body holds.

#include <span>

#include "core/wellbeing/json_fields.h"
#include "core/wellbeing/protocol.h"

namespace qim_app_shared::core::wellbeing {

/// Fails for a deleted record; otherwise reads its whole body by `members`.
qim::Result<void> read_live_body(const Record& record, std::span<const MemberRule> members);

/// Fails for a deleted record; otherwise reads its whole body with `read`.
template <class T>
qim::Result<T> read_live_value(const Record& record, qim::Result<T> (*read)(JsonReader&)) {
  if (record.deleted) return malformed();
  std::optional<T> out;
  if (!read_whole(record.body, [&](JsonReader& r) -> qim::Result<void> {
        auto v = read(r);
        if (!v) return malformed();
        out = std::move(*v);
        return {};
      })) {
    return malformed();
  }
  return std::move(*out);
}

}  // namespace qim_app_shared::core::wellbeing
