#pragma once
// The relationship actions of the contacts rows: accepting, declining and
// cancelling requests, removing, muting, unmuting and unblocking. Each runs
// on the page's one task slot and reloads what it changed; the confirmed
// ones ask first.

#include <optional>

#include "pages/contacts/contact_records.h"
#include "pages/contacts/contacts_tasks.h"
#include "pages/contacts_view/contacts_page_context.h"

namespace qim_app_shared::pages::contacts {

/// The subject of an entry: column 2 and its value.
SubjectAction subject_action_of(const ContactEntry& entry, const ContactsPageContext& page);

/// "Accept" and "Decline" of an incoming request; a refusal opens the message dialog.
void contact_request_accept_start(const ContactEntry& entry, const ContactsPageContext& page);
void contact_request_decline_start(const ContactEntry& entry, const ContactsPageContext& page);

/// "Cancel" of an outgoing request: asks, then removes the request.
void contact_request_cancel_dialog(const ContactEntry& entry, const ContactsPageContext& page);
/// "Remove" of a saved contact and "Remove Contact" of an accepted one.
void contact_remove_dialog(const ContactsPageContext& page, const OverlayHandle& overlay, const ContactEntry& entry);
/// "Mute Contact": asks, then mutes without an end.
void contact_mute_dialog(const ContactEntry& entry, const ContactsPageContext& page);

/// The confirmed starts; the refusal to show, or nothing once launched.
std::optional<ContactsNotice> contact_request_cancel_start(const SubjectAction& subject);
std::optional<ContactsNotice> contact_remove_start(const SubjectAction& subject);
std::optional<ContactsNotice> contact_mute_start(const SubjectAction& subject);

/// The safety menu's items; a refusal shows in a dialog titled "Unmute" or "Unblock".
void contact_unmute_start(const SubjectAction& subject, const OverlayHandle& overlay);
void contact_unblock_start(const SubjectAction& subject, const OverlayHandle& overlay);

}  // namespace qim_app_shared::pages::contacts
