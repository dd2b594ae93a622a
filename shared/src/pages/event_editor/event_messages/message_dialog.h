#pragma once
// The editor's small message dialogs: a title, one text and a "Close" button,
// opened new or put in place of an open dialog.

#include <optional>
#include <string>

#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::event_editor {

/// `text` may be a failure's words for the log: it is screened
/// (screen_error.h), so the user reads a sentence of the table.
qim::vantrel_overlay::dialog::DialogContent message_dialog_content(std::string title, std::string text);
/// Opens it; answers the new dialog's id.
qim::vantrel_overlay::runtime::OverlayId show_message_dialog(const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                                                             std::string title, std::string text);
/// Opens a message already put in words from the table on this thread, shown
/// as it stands (screening would cut a sentence made of several texts).
qim::vantrel_overlay::runtime::OverlayId show_worded_message_dialog(
    const qim::vantrel_overlay::runtime::OverlayHandle& overlay, std::string title, std::string text);
/// In place of `in_place` when given, else as a new dialog.
/// A message dialog opened by `show_message_dialog_unless_open`, kept by its
/// caller between calls.
struct ShownMessage {
  std::optional<qim::vantrel_overlay::runtime::OverlayId> id;
  std::string title;
  std::string text;  // as shown, after screening
};
/// Opens the message unless the one `shown` names is still open with the same
/// words: a failure repeated while its dialog is up (a load retried every few
/// seconds while the services are down) stays one dialog, not a stack of them.
void show_message_dialog_unless_open(const qim::vantrel_overlay::runtime::OverlayHandle& overlay, ShownMessage& shown,
                                     std::string title, std::string text);
/// Closes the message `shown` names when it is still open under `title`: a
/// failure's box goes once what failed has come right, and a box of another
/// failure kept in the same record stays.
void close_message_dialog_titled(const qim::vantrel_overlay::runtime::OverlayHandle& overlay, ShownMessage& shown,
                                 const std::string& title);
void show_message_dialog_in_place(const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                                  std::optional<qim::vantrel_overlay::runtime::OverlayId> in_place, std::string title,
                                  std::string text);

}  // namespace qim_app_shared::pages::event_editor
