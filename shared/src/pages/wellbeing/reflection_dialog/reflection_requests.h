#pragma once
// The writes of a day's reflection: saving it with the version and
// revision it was loaded at, or deleting the stored entry. A reflection
// for a day that has not begun on the service's clock is refused.

#include <string>

#include "base/error.h"
#include "core/wellbeing/request.h"
#include "pages/wellbeing/reflection_dialog/reflection.h"

namespace qim_app_shared::pages::wellbeing {

/// The save of the draft's reflection, or the deletion of the stored entry
/// when the draft asks to delete a live one; failure (no reason) when a rule
/// fails.
qim::Result<core::wellbeing::WellbeingRequest> build_reflection_request(const ReflectionDraft& draft,
                                                                         const std::string& generation);

}  // namespace qim_app_shared::pages::wellbeing
