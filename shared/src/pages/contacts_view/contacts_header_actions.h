#pragma once
// The tab headers' buttons: refresh (with or without the request lists),
// pull to refresh of the Contacts list, requesting a contact by e-mail and
// searching the accepted contacts.

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "pages/contacts/contacts_tasks.h"
#include "pages/contacts_view/contacts_page_context.h"
#include "pages/contacts_view/dialog_fields.h"

namespace qim_app_shared::pages::contacts {

/// Restarts the load; the request lists are loaded again only with `requests`.
void contacts_refresh_action(const ContactsPageContext& page, bool requests);
/// The same from a pull: `done` is raised at once when nothing starts, else
/// kept by the page until the load's outcome was applied.
void contacts_pull_refresh_action(const ContactsPageContext& page, std::shared_ptr<std::atomic<bool>> done);

void contacts_open_request_dialog(const ContactsPageContext& page);
/// "Submit": the message to show, or nothing once the request was launched.
std::optional<ContactsNotice> contacts_request_submit(const std::shared_ptr<DialogTextCell>& cell,
                                                      const ContactsPageContext& page);

void contacts_search_dialog_open(const ContactsPageContext& page);
/// "Search": stores the trimmed search and restarts the load.
void contacts_search_submit(const std::shared_ptr<DialogTextCell>& cell, const ContactsPageContext& page);

}  // namespace qim_app_shared::pages::contacts
