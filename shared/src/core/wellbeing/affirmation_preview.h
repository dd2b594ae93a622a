#pragma once
// What one reminder of the affirmation automation would send on a date: the
// preview read goes through the gate, and its answer counts only as the one
// selection record of that reminder and day under the configuration asked
// about. The dialog gets the selection or the code it shows beside its
// sentence, never the reply itself.

#include <string>

#include <tl/expected.hpp>

#include "core/kdCore/signed_in_session.h"
#include "core/wellbeing/affirmation_writes.h"
#include "core/wellbeing/request.h"
#include "core/wellbeing/section_records.h"
#include "vantrel_app/native/future.h"

namespace qim_app_shared::core::wellbeing {

/// Sends `request` (affirmation_request of `asked`) for `session` and reads
/// its answer. Fails with "connection" when no usable exchange took place,
/// the service's own code when it refused, and "219910" when the answer is
/// not the selection of `asked`'s reminder on `asked`'s date.
qim::vantrel_app::native::Future<tl::expected<AffirmationSelection, std::string>> fetch_affirmation_preview(
    kd_core::SessionSnapshot session, WellbeingRequest request, AffirmationPreview asked);

}  // namespace qim_app_shared::core::wellbeing
