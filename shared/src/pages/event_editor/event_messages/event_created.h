#pragma once
// A newly created event moves the account past its first-event hint and is
// counted for product analytics.

#include <string>

namespace qim_app_shared::pages::event_editor {

/// The account the event was created for: the signed-in user's id, else
/// the user id of the sign-in still being finished; empty with neither.
std::string event_creation_account();

/// Marks the account's first-event progress complete and records the
/// creation (`event_key` is the event's series key) in the background.
void record_event_created(const std::string& event_key);

}  // namespace qim_app_shared::pages::event_editor
