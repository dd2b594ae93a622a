#pragma once
// The one pattern every contacts task follows: a start on the UI thread
// checks the signed-in session, copies the search text, claims the page's
// task slot and spawns the task; the task sends its operation, reloads the
// lists and leaves an outcome the host applies on a later frame. The full
// load and every relationship action are started here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/kdCore/signed_in_session.h"
#include "core/relationships/relationship_changes.h"
#include "languages/text_id.h"
#include "pages/contacts/contacts_state.h"

namespace qim_app_shared::pages::contacts {

/// A message the page shows in its dialog: title and text.
struct ContactsNotice {
  std::string title;
  std::string message;
};

/// The signed-in session a contacts start needs, or "Contacts require a
/// ready signed-in session.".
qim::Result<core::kd_core::SessionSnapshot> contacts_session();

/// The search text, copied under the page lock.
std::string contacts_search_text(const ContactsHandles& handles);

/// Claims the slot with `status` and runs `body` as the task; the slot's
/// refusal otherwise.
qim::Result<void> contacts_launch(const ContactsHandles& handles, std::string status,
                                  std::function<client_task::TaskResult<ContactsOutcome>()> body);

/// Loads the lists for `session`; the request lists are asked for again
/// only with `refresh_requests`, else the page's are kept.
qim::Result<void> contacts_start_load(const ContactsHandles& handles, core::kd_core::SessionSnapshot session,
                                      std::string success_text, bool refresh_requests);

/// Records that a load of the lists was launched; `quietly` when the page
/// started it by itself.
void contacts_mark_lists_loading(const ContactsHandles& handles, bool quietly);

/// What a successful action reloads.
enum class ContactFollowUp : std::uint8_t {
  Reload,               // every list, the request lists included
  AcceptedAndIncoming,  // the first accepted page and the incoming requests
  Outgoing,             // the outgoing requests
};

/// One relationship action: the change (sent with a fresh request id), and
/// the texts it shows.
struct ContactAction {
  core::relationships::RelationshipChange change;
  languages::TextId in_progress_text;
  languages::TextId success_text;
  languages::TextId title_text;
  ContactFollowUp follow_up = ContactFollowUp::Reload;
};

/// Starts `action`; the notice to show when it was refused (a dialog that
/// started it then stays open).
std::optional<ContactsNotice> contacts_action_start(const ContactsHandles& handles, ContactAction action);

}  // namespace qim_app_shared::pages::contacts
