#pragma once
// Reading the service's choice of affirmation for one reminder of one day
// and checking it against the configuration being shown.

#include <string>

#include "base/error.h"
#include "core/wellbeing/protocol.h"
#include "core/wellbeing/section_records.h"

namespace qim_app_shared::core::wellbeing {

/// The selection in an "affirmation_selection" record of `account`; fails
/// with "219910" when it is not the derived record of its reminder and day,
/// or does not match an enabled text and reminder of `view`'s enabled
/// configuration of the same version, on or after its start.
tl::expected<AffirmationSelection, std::string> decode_affirmation_selection(const std::string& account,
                                                                           const AffirmationView& view,
                                                                           const Record& record);

}  // namespace qim_app_shared::core::wellbeing
