#pragma once
// The request of one date window of habit progress, shared by the habit
// detail loader and the wellbeing controller's request task.

#include <string>

#include "base/error.h"
#include "core/wellbeing/request.h"
#include "core/wellbeing/wellbeing_load.h"

namespace qim_app_shared::core::wellbeing {

/// "HAPI_LoadMyWellbeingWindows" with {"windows":[{category_uuid, cursor,
/// from_date, habit_uuids, known_token, to_date}]}, empty texts included.
qim::Result<WellbeingRequest> build_windows_request(const std::string& generation, const load::Windows& window);

}  // namespace qim_app_shared::core::wellbeing
