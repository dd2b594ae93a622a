#pragma once
// The small dialogs the sign-in pages and the host share: the one progress
// dialog a page shows while its operation runs (a new one closes the
// previous), a message dialog with one "Close" button and the
// account-creation error dialog.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/kdCore/session_notice.h"
#include "core/kdCore/sign_in_failure.h"
#include "languages/text_id.h"
#include "languages/ui_text.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::pages::sign_in_dialogs {

using qim::vantrel_overlay::runtime::OverlayHandle;
using qim::vantrel_overlay::runtime::OverlayId;

/// The id of the progress dialog a page has open, if any.
struct ProgressCell {
  std::mutex mutex;
  std::optional<OverlayId> id;
};
using ProgressCellRef = std::shared_ptr<ProgressCell>;

/// Closes the cell's dialog first, then opens one with a spinner and `text`.
void show_progress_dialog(ProgressCell& cell, const OverlayHandle& overlay, const std::string& text);
/// Closes the cell's dialog when it names one (and wakes the UI); else nothing.
void close_progress_dialog(ProgressCell& cell, const OverlayHandle& overlay);

/// Title, body and one "Close" button; `message` is told as a failure's
/// words are (screen_error_text).
OverlayId sign_in_message_dialog_show(const OverlayHandle& overlay, std::string title, std::string message);
/// The same with the session's `notice` as the body, in the sentence the
/// user reads for it (session_notice_text), which is not told again: it may
/// join a table sentence to a failure already told by its cause.
OverlayId sign_in_notice_dialog_show(const OverlayHandle& overlay, std::string title,
                                     const core::kd_core::SessionNotice& notice);
/// "Account Creation Failed" with the message.
OverlayId sign_in_error_dialog_show(const OverlayHandle& overlay, std::string message);
/// The same for a failed account creation, in the UI language; the
/// heavy-demand notice when the service stopped accepting new accounts.
OverlayId sign_in_failure_dialog_show(const OverlayHandle& overlay, const core::kd_core::SignInFailure& failure);

}  // namespace qim_app_shared::pages::sign_in_dialogs
