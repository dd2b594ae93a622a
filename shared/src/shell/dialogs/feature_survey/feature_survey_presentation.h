#pragma once
// When the feature survey appears: once per account, recorded in the
// account's user metadata before the dialog opens (so a quit while it is
// open does not bring it back), and only while no other overlay is in the
// way. The answer per account is cached for the process.

#include <string>

#include "base/error.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::shell::dialogs::feature_survey {

using qim::vantrel_overlay::runtime::OverlayHandle;

/// Whether `user_uuid`'s survey was presented; cached after the first answer.
qim::Result<bool> feature_survey_was_opened(const std::string& user_uuid);

enum class SurveyPresentation {
  Shown,
  NotDue,     // signed out, another account, or presented before
  Blocked,    // another overlay is in the way: ask again on a later frame
  Failed,     // metadata could not be read or written (logged)
};

/// Presents the survey for `user_uuid` when it is still due (UI thread).
SurveyPresentation feature_survey_present(const OverlayHandle& overlay, const std::string& user_uuid);

/// The host's per-frame question for a signed-in user: queues the
/// presentation on the overlay when due and free to show. `rearm` is called
/// when the survey must be asked for again on a later frame.
void feature_survey_offer(const OverlayHandle& overlay, const std::string& user_uuid,
                          std::function<void(const std::string&)> rearm);

}  // namespace qim_app_shared::shell::dialogs::feature_survey
