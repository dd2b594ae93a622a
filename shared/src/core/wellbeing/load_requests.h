#pragma once
// The request task of the wellbeing controller: one load becomes one read
// operation sent through the account's gate, and its outcome is left in
// the request slot unless the controller moved on meanwhile.

#include <cstdint>
#include <memory>
#include <string>

#include "core/kdCore/signed_in_session.h"
#include "core/wellbeing/controller_state.h"
#include "vantrel_app/native/future.h"

namespace qim_app_shared::core::wellbeing {

/// The read request of `load` for `generation`; "today" of a Bootstrap is
/// the clock's local date. Fails when the payload cannot be built.
qim::Result<WellbeingRequest> build_load_request(const WellbeingLoad& load, const std::string& generation,
                                                 const WellbeingClock& clock);

/// Sends `load` with `receipt` as its write receipt and stores the reply
/// (or "219910" / "connection") in `slot` when `slot_generation` is still
/// current; wakes the UI either way.
qim::vantrel_app::native::Future<void> run_wellbeing_requests_task(
    std::shared_ptr<RequestSlot> slot, std::uint64_t slot_generation, WellbeingLoad load, std::string generation,
    std::string receipt, kd_core::SessionSnapshot session, std::shared_ptr<const WellbeingClock> clock);

}  // namespace qim_app_shared::core::wellbeing
