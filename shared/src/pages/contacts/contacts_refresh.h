#pragma once
// Pushed relationship changes refresh the page's lists with the narrowest
// sufficient kind (ContactRefreshKind, in contacts_state.h). A refresh that
// cannot start (no lists yet, or a contacts task running) is remembered as
// the widest kind asked for and starts after the running task's outcome has
// been applied.

#include <string>
#include <string_view>
#include <vector>

#include "pages/contacts/contacts_state.h"

namespace qim_app_shared::pages::contacts {

/// The refresh a pushed relationship event type asks for (trimmed, ASCII case
/// ignored): the requests for a request made or declined, the accepted
/// contacts and the requests for one accepted, everything for any other.
ContactRefreshKind contact_refresh_kind(std::string_view event_type);

/// Keeps `kind` as pending: the wider of it and what was pending.
void contacts_record_pending_refresh(ContactsPageState& state, ContactRefreshKind kind);

/// The event types pushed in one frame, in order.
void contacts_refresh_for_events(const ContactsHandles& handles, const std::vector<std::string>& event_types);

/// Starts the refresh task of `kind`, or records it as pending when the slot is busy.
void contacts_refresh_start(const ContactsHandles& handles, ContactRefreshKind kind);

/// Takes the pending kind and starts it; run after an outcome was applied.
void contacts_run_pending_refresh(const ContactsHandles& handles);

}  // namespace qim_app_shared::pages::contacts
