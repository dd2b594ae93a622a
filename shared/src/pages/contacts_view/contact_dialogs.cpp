/*
 * Provides the message and confirmation dialogs of the contacts page and the rule for when a
 * dialog may close. A confirmation's second button runs its start through
 * contacts_start_from_dialog, which closes the dialog on a launch and opens a message dialog on a
 * refusal.
 */
#include "pages/contacts_view/contact_dialogs.h"

#include "pages/event_editor/event_messages/message_dialog.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::contacts {

namespace dlg = qim::vantrel_overlay::dialog;

OverlayId contacts_show_message_dialog(const OverlayHandle& overlay, std::string title, std::string message) {
  return event_editor::show_message_dialog(overlay, std::move(title), std::move(message));
}

void contacts_start_from_dialog(OverlayHandle& overlay, OverlayId dialog, const ContactsStart& start) {
  // A notice means nothing was launched; returning early keeps the dialog and whatever was typed
  // in it for another try.
  if (auto refused = start()) {
    contacts_show_message_dialog(overlay, std::move(refused->title), std::move(refused->message));
    return;
  }
  qim::vantrel_overlay::runtime::overlay_close(overlay, dialog);
}

OverlayId contacts_confirm_dialog(const OverlayHandle& overlay, std::string title, std::string message,
                                  std::string dismiss_label, std::string confirm_label, ContactsStart start) {
  // Borrows the message dialog's content for title and message; its buttons are replaced by the
  // two built below.
  dlg::DialogContent content = event_editor::message_dialog_content(std::move(title), std::move(message));
  content.buttons.clear();
  dlg::DialogButton dismiss;
  dismiss.label = std::move(dismiss_label);
  dismiss.closes = true;
  dlg::DialogButton confirm;
  confirm.label = std::move(confirm_label);
  confirm.is_default = true;
  // Closing is left to contacts_start_from_dialog, since only the result of `start` tells whether
  // the dialog may go.
  confirm.action = [start = std::move(start)](OverlayHandle& handle, OverlayId id, dlg::WidgetId) {
    contacts_start_from_dialog(handle, id, start);
  };
  content.buttons = {std::move(dismiss), std::move(confirm)};
  return dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace qim_app_shared::pages::contacts
