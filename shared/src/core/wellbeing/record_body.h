#pragma once
// Reading the typed body of a live wellbeing record: a record marked deleted
// never yields an object, whatever its body holds.

#include <span>

#include "core/wellbeing/json_fields.h"
#include "core/wellbeing/protocol.h"

namespace qim_app_shared::core::wellbeing {

/// Fails for a deleted record; otherwise reads its whole body by `members`.
qim::Result<void> read_live_body(const Record& record, std::span<const MemberRule> members);

}  // namespace qim_app_shared::core::wellbeing
