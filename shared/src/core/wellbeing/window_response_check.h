#pragma once
// Whether a windows reply answers exactly the Windows load that was sent:
// one first page of the same window naming only requested habits, whose
// day cells all lie in the window.

#include "core/wellbeing/protocol.h"
#include "core/wellbeing/wellbeing_load.h"

namespace qim_app_shared::core::wellbeing {

bool windows_response_matches(const load::Windows& sent, const WellbeingResponse& response);

}  // namespace qim_app_shared::core::wellbeing
