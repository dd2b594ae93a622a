#pragma once
// Blocking a subject with an optional reason: from an accepted contact's
// menu (its subject shown read-only) or from the Safety tab's "Block" (a
// user id typed in). Sent as typed, then every list is reloaded.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "pages/contacts/contact_records.h"
#include "pages/contacts/contacts_tasks.h"
#include "pages/contacts_view/contacts_page_context.h"

namespace qim_app_shared::pages::contacts {

struct BlockFormState {
  std::mutex mutex;
  std::string subject;
  std::string reason;
};

/// The Safety tab's subject: kind "user", nothing typed yet.
ContactEntry blank_user_entry();

void contact_block_dialog_open(const ContactsPageContext& page, const OverlayHandle& overlay, ContactEntry entry);

/// "Block": the message to show, or nothing once the block was launched.
std::optional<ContactsNotice> contact_block_start(const std::string& kind, const std::shared_ptr<BlockFormState>& form,
                                                  const ContactsPageContext& page);

}  // namespace qim_app_shared::pages::contacts
