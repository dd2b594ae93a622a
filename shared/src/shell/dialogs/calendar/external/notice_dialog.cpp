/*
 * Forwards to the event editor's message dialog, so the notices of the connected-calendar dialogs
 * look and close the same way as the editor's.
 */
#include "shell/dialogs/calendar/external/notice_dialog.h"

#include "pages/event_editor/event_messages/message_dialog.h"

namespace qim_app_shared::shell::dialogs::calendar::external {

void open_notice_dialog(const qim::vantrel_overlay::runtime::OverlayHandle& overlay, std::string title,
                        std::string message) {
  pages::event_editor::show_message_dialog(overlay, std::move(title), std::move(message));
}

}  // namespace qim_app_shared::shell::dialogs::calendar::external
