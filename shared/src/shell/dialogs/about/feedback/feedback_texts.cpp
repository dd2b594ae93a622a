/*
 * Turns a finished submission into a verdict and a status line for the dialog, and switches the
 * shared button flag. Taking a result also enables the buttons, whatever the outcome.
 */
#include "shell/dialogs/about/feedback/feedback_texts.h"

#include "core/kdSockets/runtime_services.h"
#include "languages/placeholders.h"
#include "languages/translate.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::dialogs::about::feedback {
void set_buttons_enabled(const qim::vantrel_overlay::runtime::CloseGate& flag, bool on) {
  // exchange returns the old value, so a frame is requested only on a real change: false to true
  // asks for one, true to true does not.
  if (flag->exchange(on) != on) core::kd_sockets::runtime_request_frame();
}

TakenResult take_feedback_result(FeedbackSlot& slot, const qim::vantrel_overlay::runtime::CloseGate& buttons,
                                 std::string& status) {
  auto result = slot.take_result();
  if (!result) return TakenResult::None;
  set_buttons_enabled(buttons, true);
  // A task never stores an error; one that appears counts as unknown.
  if (!*result || std::holds_alternative<core::horlane::feedback::Unconfirmed>(**result)) {
    // The empty result is tested first, so the variant is read only when there is one.
    status = languages::ui_text(texts::feedback::submission_could_not_be);
    return TakenResult::Retry;
  }
  if (std::holds_alternative<core::horlane::feedback::Confirmed>(**result)) return TakenResult::Confirmed;
  // Only Failed is left here; its text fills "{error}" in the translated sentence.
  status = languages::fill_named_placeholder(languages::ui_text(texts::feedback::submission_failed_error), "{error}",
                                             std::get<core::horlane::feedback::Failed>(**result).text);
  return TakenResult::Refused;
}

}  // namespace qim_app_shared::shell::dialogs::about::feedback
