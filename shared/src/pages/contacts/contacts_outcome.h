#pragma once
// What the host does for the contacts page on its frames: applies the one
// outcome a contacts task left (lists replaced or extended, the message
// set, failures shown once), then runs a remembered refresh and raises the
// pull-to-refresh token; and starts the first load of the page for the
// signed-in account.

#include <optional>

#include "pages/contacts/contacts_state.h"
#include "pages/contacts/contacts_tasks.h"

namespace qim_app_shared::pages::contacts {

struct ContactsApplied {
  /// An outcome was taken (the page should redraw).
  bool changed = false;
  /// A failure to show in the "Contacts" dialog.
  std::optional<ContactsNotice> notice;
};

/// Takes and applies the slot's outcome. An outcome for another account
/// than the signed-in one is dropped.
ContactsApplied contacts_take_outcome(const ContactsHandles& handles);

/// The last load of the lists failed; a reload is due.
bool contacts_reload_due(const ContactsHandles& handles);

/// Loads every list again on the page's own account; its failure is told in
/// the page's message only. False when it could not start.
bool contacts_reload_start(const ContactsHandles& handles);

/// While the contacts page is current: resets the state for a new account
/// and starts the first load once per account.
void contacts_first_load_step(const ContactsHandles& handles);

}  // namespace qim_app_shared::pages::contacts
