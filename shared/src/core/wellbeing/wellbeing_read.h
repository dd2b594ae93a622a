#pragma once
// One wellbeing read through the account's gate with the usual mapping of
// what can go wrong to the texts the loaders deliver.

#include <string>

#include <tl/expected.hpp>

#include "core/kdCore/signed_in_session.h"
#include "core/wellbeing/protocol.h"
#include "core/wellbeing/operation.h"
#include "core/wellbeing/request.h"
#include "vantrel_app/native/future.h"

namespace qim_app_shared::core::wellbeing {

/// {"habit_uuids": [habit_uuid]}: the payload that names one habit.
JsonMap one_habit_payload(const std::string& habit_uuid);

/// Sends `api` with `payload`, stamped with `write_receipt`. Gives the
/// decoded response, or "219910" when the request cannot be made or a
/// success carries no response, "connection" for any gate failure and the
/// service's six-digit code for a refusal.
qim::vantrel_app::native::Future<tl::expected<WellbeingResponse, std::string>> send_wellbeing_read(
    kd_core::SessionSnapshot session, std::string api, std::string generation, std::string write_receipt,
    JsonMap payload);
/// The same for one of the operations the pages ask for.
qim::vantrel_app::native::Future<tl::expected<WellbeingResponse, std::string>> send_wellbeing_read(
    kd_core::SessionSnapshot session, WellbeingOperation operation, std::string generation, std::string write_receipt,
    JsonMap payload);

/// The reflection of `date`, read the same way.
qim::vantrel_app::native::Future<tl::expected<WellbeingResponse, std::string>> send_reflection_read(
    kd_core::SessionSnapshot session, std::string generation, std::string write_receipt, const std::string& date);

}  // namespace qim_app_shared::core::wellbeing
