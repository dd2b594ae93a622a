#include "wellbeing/controller/request_envelope.h"

#include <algorithm>

#include "core/kdSockets/robj.h"
#include "core/wellbeing/client.h"

namespace qim_app_shared::pages::wellbeing_controller {

namespace {
// The outbox stamps a queued write with the receipt of the last acknowledged
// write just before sending it; room is kept for a receipt this long.
constexpr std::size_t kReceiptAllowance = 16384;
}  // namespace

tl::expected<void, EnvelopeError> check_request_envelope(const core::wellbeing::WellbeingRequest& request,
                                                        const core::kd_core::SessionSnapshot& session) {
  // The envelope is written only to be measured, and dropped at once.
  auto envelope = core::wellbeing::wellbeing_request_to_robj(session, request);
  if (!envelope) return tl::unexpected(EnvelopeError::Invalid);
  auto written = core::kd_sockets::robj_encode(*envelope);
  if (!written) return tl::unexpected(EnvelopeError::Invalid);
  const std::size_t allowance = kReceiptAllowance - std::min(kReceiptAllowance, request.write_receipt.size());
  if (written->size() + allowance > core::wellbeing::kMaxWellbeingBody) return tl::unexpected(EnvelopeError::TooLarge);
  return {};
}

core::wellbeing::WriteFailure envelope_write_failure(EnvelopeError error) {
  switch (error) {
    case EnvelopeError::Invalid: return core::wellbeing::write_failure(core::wellbeing::WriteFailureCause::Unbuildable);
    case EnvelopeError::TooLarge: return core::wellbeing::write_failure(core::wellbeing::WriteFailureCause::TooLarge);
  }
  return core::wellbeing::write_failure(core::wellbeing::WriteFailureCause::Unbuildable);
}

}  // namespace qim_app_shared::pages::wellbeing_controller
