#pragma once
// Applying the controller's finished read to its state: which replies change
// the model, which failures are retried and after how long, which reset the
// sync to a full reload, and which become the error the page shows. UI
// thread; the request slot is locked only while its result is taken out.

#include <string>

#include "core/wellbeing/controller_state.h"

namespace qim_app_shared::pages::wellbeing_controller {

/// Takes the request slot's result, if any, and applies it.
void apply_request_outcome(const core::wellbeing::WellbeingPageHandles& handles);

/// A failed read: a transient failure queues `load` again after a doubling
/// delay (shown only while no data is held); any other becomes the page's
/// error. Raises the revision when the error or the failure moved.
void apply_request_failure(core::wellbeing::WellbeingControllerState& state, core::wellbeing::WellbeingLoad load,
                           const core::wellbeing::LoadFailure& failure);

}  // namespace qim_app_shared::pages::wellbeing_controller
