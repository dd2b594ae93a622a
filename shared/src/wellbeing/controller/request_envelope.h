#pragma once
// Measuring a wellbeing request the way the gate would send it, before it
// is queued: a write whose envelope cannot go out must not enter the journal.

#include <string>

#include <tl/expected.hpp>

#include "core/kdCore/signed_in_session.h"
#include "core/wellbeing/request.h"
#include "core/wellbeing/write_failure.h"

namespace qim_app_shared::pages::wellbeing_controller {

enum class EnvelopeError { Invalid, TooLarge };

/// Invalid for a request the gate would refuse (operation, batch, payload);
/// TooLarge when the written envelope plus what an empty receipt may still
/// grow to (16384 bytes) exceeds the 1 MiB body limit.
tl::expected<void, EnvelopeError> check_request_envelope(const core::wellbeing::WellbeingRequest& request,
                                                        const core::kd_core::SessionSnapshot& session);
/// The write's failure for an envelope that cannot go out: TooLarge, or
/// Unbuildable for one the gate would refuse.
core::wellbeing::WriteFailure envelope_write_failure(EnvelopeError error);

}  // namespace qim_app_shared::pages::wellbeing_controller
