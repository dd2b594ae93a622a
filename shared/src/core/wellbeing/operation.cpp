/*
 * Maps the pages' operations to the names the service knows. operation_name is the single table:
 * both builders look the name up there and hand over to their string overloads, and is_operation
 * compares a request's api with the same text, so building and recognising a request cannot drift
 * apart.
 */
#include "core/wellbeing/operation.h"

namespace qim_app_shared::core::wellbeing {

std::string operation_name(WellbeingOperation operation) {
  // Without a default label, a compiler that warns about unhandled enumerators points here when an
  // operation is added.
  switch (operation) {
    case WellbeingOperation::ListMyHabits: return "HAPI_ListMyWellbeingHabits";
    case WellbeingOperation::CreateHabit: return "HAPI_CreateWellbeingHabit";
    case WellbeingOperation::PatchHabit: return "HAPI_PatchWellbeingHabit";
    case WellbeingOperation::DeleteHabit: return "HAPI_DeleteWellbeingHabit";
    // The outbox compares this name as a literal when it reports an acknowledged habit log, so
    // both must change together.
    case WellbeingOperation::PutHabitLog: return "HAPI_PutWellbeingHabitLog";
    case WellbeingOperation::DeleteHabitLog: return "HAPI_DeleteWellbeingHabitLog";
    case WellbeingOperation::StartTimer: return "HAPI_StartWellbeingTimer";
    case WellbeingOperation::UpdateTimer: return "HAPI_UpdateWellbeingTimer";
    case WellbeingOperation::FinishTimer: return "HAPI_FinishWellbeingTimer";
    case WellbeingOperation::GetThreeGoodThings: return "HAPI_GetMyThreeGoodThings";
    case WellbeingOperation::PutThreeGoodThings: return "HAPI_PutMyThreeGoodThings";
    case WellbeingOperation::DeleteThreeGoodThings: return "HAPI_DeleteMyThreeGoodThings";
    case WellbeingOperation::SetAffirmationAutomation: return "HAPI_SetMyAffirmationAutomation";
    case WellbeingOperation::PreviewAffirmation: return "HAPI_PreviewMyAffirmation";
  }
  // Reached only by a value outside the enumerators, which gets an empty name.
  return {};
}

bool is_operation(const WellbeingRequest& request, WellbeingOperation operation) {
  return request.api == operation_name(operation);
}

qim::Result<WellbeingRequest> new_wellbeing_request(WellbeingOperation operation, std::string generation,
                                                    const JsonMap& payload) {
  return new_wellbeing_request(operation_name(operation), std::move(generation), payload);
}

qim::Result<WellbeingRequest> new_wellbeing_mutation(WellbeingOperation operation, std::string generation,
                                                     const JsonMap& payload) {
  return new_wellbeing_mutation(operation_name(operation), std::move(generation), payload);
}

}  // namespace qim_app_shared::core::wellbeing
