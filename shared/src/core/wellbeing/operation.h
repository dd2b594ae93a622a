#pragma once
// The wellbeing operations the pages ask for. A page names what it wants
// done; the operation's name on the wire is core's to know.

#include <string>

#include "base/error.h"
#include "core/wellbeing/request.h"

namespace qim_app_shared::core::wellbeing {

enum class WellbeingOperation {
  ListMyHabits,
  CreateHabit,
  PatchHabit,
  DeleteHabit,
  PutHabitLog,
  DeleteHabitLog,
  StartTimer,
  UpdateTimer,
  FinishTimer,
  GetThreeGoodThings,
  PutThreeGoodThings,
  DeleteThreeGoodThings,
  SetAffirmationAutomation,
  PreviewAffirmation,
};

/// The operation's name as the service knows it.
std::string operation_name(WellbeingOperation operation);
/// Whether `request` calls `operation`.
bool is_operation(const WellbeingRequest& request, WellbeingOperation operation);

/// A read of `operation`.
qim::Result<WellbeingRequest> new_wellbeing_request(WellbeingOperation operation, std::string generation,
                                                    const JsonMap& payload);
/// A write of `operation`: a read with a fresh random operation uuid.
qim::Result<WellbeingRequest> new_wellbeing_mutation(WellbeingOperation operation, std::string generation,
                                                     const JsonMap& payload);

}  // namespace qim_app_shared::core::wellbeing
