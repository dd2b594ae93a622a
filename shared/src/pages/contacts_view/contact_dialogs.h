#pragma once
// The contacts page's dialogs that ask before an action: a message, a
// dismissive first button that only closes, and a second that starts the
// action. The dialog closes once the action was launched; a refused start
// shows its reason above it and leaves it open.

#include <functional>
#include <optional>
#include <string>

#include "pages/contacts/contacts_tasks.h"
#include "pages/contacts_view/contacts_page_context.h"

namespace qim_app_shared::pages::contacts {

/// The contacts message dialog: title, message and "Close".
OverlayId contacts_show_message_dialog(const OverlayHandle& overlay, std::string title, std::string message);

/// A start that answers the refusal to show, or nothing once launched.
using ContactsStart = std::function<std::optional<ContactsNotice>()>;

/// Runs `start` from a dialog: closes the dialog when it launched, else shows the refusal above it.
void contacts_start_from_dialog(OverlayHandle& overlay, OverlayId dialog, const ContactsStart& start);

/// Opens a confirmation whose second button runs `start`.
OverlayId contacts_confirm_dialog(const OverlayHandle& overlay, std::string title, std::string message,
                                  std::string dismiss_label, std::string confirm_label, ContactsStart start);

}  // namespace qim_app_shared::pages::contacts
