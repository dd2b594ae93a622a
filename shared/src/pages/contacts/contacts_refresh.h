#pragma once
// Pushed relationship changes refresh the page's lists with the narrowest
// sufficient scope: 0 the contact requests, 1 the accepted contacts and the
// requests, 2 everything. A refresh that cannot start (no lists yet, or a
// contacts task running) is remembered as the widest scope asked for and
// starts after the running task's outcome has been applied.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pages/contacts/contacts_state.h"

namespace qim_app_shared::pages::contacts {

/// The scope a pushed event type asks for (trimmed, ASCII case ignored).
std::uint8_t contacts_refresh_scope(std::string_view event_type);

/// Keeps `scope` as pending: the wider of it and what was pending.
void contacts_record_pending_refresh(ContactsPageState& state, std::uint8_t scope);

/// The event types pushed in one frame, in order.
void contacts_refresh_for_events(const ContactsHandles& handles, const std::vector<std::string>& event_types);

/// Starts the refresh task for `scope`, or records it as pending when the slot is busy.
void contacts_refresh_start(const ContactsHandles& handles, std::uint8_t scope);

/// Takes the pending scope and starts it; run after an outcome was applied.
void contacts_run_pending_refresh(const ContactsHandles& handles);

}  // namespace qim_app_shared::pages::contacts
