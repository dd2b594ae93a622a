#include "core/wellbeing/affirmation_preview.h"

#include "core/wellbeing/affirmation_selection.h"
#include "core/wellbeing/client.h"
#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::core::wellbeing {

qim::vantrel_app::native::Future<tl::expected<AffirmationSelection, std::string>> fetch_affirmation_preview(
    kd_core::SessionSnapshot session, WellbeingRequest request, AffirmationPreview asked) {
  const std::string owner = session.user_uuid;
  const std::string data_generation = request.generation;
  GateResult sent = co_await send_wellbeing_request(std::move(session), std::move(request));
  if (!sent) co_return tl::unexpected(std::string("connection"));
  if (!sent->success) co_return tl::unexpected(sent->code);
  if (!sent->outcome || sent->outcome->generation != data_generation || sent->outcome->records.size() != 1) {
    co_return tl::unexpected(std::string(kUnusableReplyCode));
  }
  AffirmationView view;
  view.config = std::move(asked.config);
  auto selection = decode_affirmation_selection(owner, view, sent->outcome->records.front());
  if (!selection) co_return tl::unexpected(selection.error());
  if (selection->date != asked.date || selection->reminder_uuid != asked.reminder_uuid) {
    co_return tl::unexpected(std::string(kUnusableReplyCode));
  }
  co_return std::move(*selection);
}

}  // namespace qim_app_shared::core::wellbeing
