#pragma once
// Replacing the affirmation section's content with the automation a reply
// carries, after checking it against the account, the model's generation
// and the configuration rules. UI thread, state locked.

#include <optional>
#include <string>

#include "core/wellbeing/protocol.h"
#include "core/wellbeing/section_records.h"

namespace qim_app_shared::core::wellbeing {

/// Nothing on success; otherwise "219910" (or the selection reader's code)
/// with the section left exactly as it was.
std::optional<std::string> reconcile_affirmations(AffirmationSectionState& section, const std::string& account,
                                                  const std::string& generation, const WellbeingResponse& response);

}  // namespace qim_app_shared::core::wellbeing
