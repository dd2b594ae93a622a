#pragma once
// What the feedback and survey dialogs share of their texts and buttons.

#include <cstdint>
#include <string>

#include "languages/language.h"
#include "languages/text_id.h"
#include "languages/ui_text.h"
#include "shell/dialogs/about/feedback/feedback_task.h"
#include "vantrel_overlay/runtime/overlay_options.h"

namespace qim_app_shared::shell::dialogs::about::feedback {

/// Sets the dialog's buttons-enabled flag, asking for a frame when it changed.
void set_buttons_enabled(const qim::vantrel_overlay::runtime::CloseGate& flag, bool on);

/// What a finished submission tells its dialog.
enum class TakenResult { None, Retry, Confirmed, Refused };
/// Takes the slot's result (enabling the buttons again); `status` gets the
/// line to show for Retry and Refused.
TakenResult take_feedback_result(FeedbackSlot& slot, const qim::vantrel_overlay::runtime::CloseGate& buttons,
                                 std::string& status);

}  // namespace qim_app_shared::shell::dialogs::about::feedback
