/*
 * Starts the background tasks of the contacts page: the full load and each relationship action. A
 * start copies what the task needs out of the page state under the page lock, then hands the slot
 * a lambda that owns those copies, so the task makes its blocking service calls without touching
 * the page. What comes back is a ContactsOutcome tagged with the login identifier the task ran
 * for, which ties the lists to one account. An action sends its change first and asks for lists
 * only once that succeeded.
 */
#include "pages/contacts/contacts_tasks.h"

#include "core/horlane/client_state.h"
#include "core/kdSockets/uuid.h"
#include "languages/ui_text.h"
#include "pages/contacts/contact_listings.h"
#include "pages/contacts/joined_requests.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::contacts {
namespace {

namespace rel = core::relationships;
using Outcome = client_task::TaskResult<ContactsOutcome>;

// The lists after a successful action, by what the action changed; the
// lists it does not reload are the page's as they were at the click.
qim::Result<ContactLists> follow_up(const rel::RelationshipsClient& client, ContactFollowUp kind,
                                    const std::string& search, ContactLists kept) {
  // The last argument asks for the request lists anew, so there are none to hand over and `kept`
  // goes unused.
  if (kind == ContactFollowUp::Reload) return contacts_reload_lists(client, search, {}, {}, true);
  if (kind == ContactFollowUp::Outgoing) {
    auto outgoing = contacts_requests_page(client, rel::RequestDirection::Outgoing);
    // An error here means only that the listing failed; the change has already gone through, and
    // the caller reports the two apart.
    if (!outgoing) return tl::unexpected(outgoing.error());
    kept.outgoing = std::move(outgoing->entries);
    return kept;
  }
  // The accepted page follows the page's search, so the rows shown and the
  // total that drives paging stay those of one listing.
  auto both = run_together<rel::AcceptedContactsPage, ContactEntryPage>(
      [client, search] { return contacts_accepted_page(client, search, 0); },
      [client] { return contacts_requests_page(client, rel::RequestDirection::Incoming); });
  // Nothing is written to `kept` before both requests have succeeded, so a new accepted page is
  // never paired with old incoming requests.
  if (!both) return tl::unexpected(both.error());
  auto& [accepted, incoming] = *both;
  kept.accepted_total = accepted.total;
  kept.accepted = contact_name_records_build(std::move(accepted.entries));
  kept.incoming = std::move(incoming.entries);
  return kept;
}

}  // namespace

qim::Result<core::kd_core::SessionSnapshot> contacts_session() {
  // After a start without the services the stored session is still the
  // account's: the page tries with it and says why nothing came, instead of
  // waiting for a sign-in that already happened.
  auto session = core::horlane::snapshot_calendar_session();
  if (!session) return qim::fail("Contacts require a ready signed-in session.");
  return std::move(*session);
}

std::string contacts_search_text(const ContactsHandles& handles) {
  std::lock_guard lock(handles.page->mutex);
  return handles.page->state.search_text;
}

qim::Result<void> contacts_launch(const ContactsHandles& handles, std::string status,
                                  std::function<Outcome()> body) {
  return client_task::launch_task(handles.slot, std::move(status), std::move(body));
}

qim::Result<void> contacts_start_load(const ContactsHandles& handles, core::kd_core::SessionSnapshot session,
                                      std::string success_text, bool refresh_requests) {
  std::vector<ContactEntry> incoming, outgoing;
  std::string search;
  {
    std::lock_guard lock(handles.page->mutex);
    const auto& state = handles.page->state;
    // Both lists stay empty when they will be asked for again or when nothing was loaded yet;
    // otherwise the task carries copies, as the page may change while it runs.
    if (!refresh_requests && state.lists) {
      incoming = state.lists->incoming;
      outgoing = state.lists->outgoing;
    }
    search = state.search_text;
  }
  auto launched = contacts_launch(
      handles, languages::ui_text(texts::program::loading_contacts),
      [session = std::move(session), success_text = std::move(success_text), search = std::move(search),
       incoming = std::move(incoming), outgoing = std::move(outgoing), refresh_requests]() mutable -> Outcome {
        const auto client = rel::relationships_client(session);
        auto lists = contacts_reload_lists(client, search, std::move(incoming), std::move(outgoing),
                                           refresh_requests);
        if (!lists) return contacts_failed(session.primary_login_identifier, lists.error());
        return ContactsOutcome{session.primary_login_identifier,
                               ContactsLoaded{std::move(*lists), std::move(success_text)}};
      });
  // Only an accepted launch sets the flag, so a refused start leaves the marks of the running task
  // alone. The outcome is applied on a later frame, after this line has run.
  if (launched) contacts_mark_lists_loading(handles, false);
  return launched;
}

// Takes the page lock itself, which is why contacts_start_load calls it after its own locked block
// has closed.
void contacts_mark_lists_loading(const ContactsHandles& handles, bool quietly) {
  std::lock_guard lock(handles.page->mutex);
  handles.page->state.lists_loading = true;
  handles.page->state.lists_loading_quietly = quietly;
}

std::optional<ContactsNotice> contacts_action_start(const ContactsHandles& handles, ContactAction action) {
  // The texts are looked up before the launch, so the task carries finished strings and a refusal
  // already has its title.
  const std::string in_progress = languages::ui_text(action.in_progress_text);
  std::string success = languages::ui_text(action.success_text);
  const std::string title = languages::ui_text(action.title_text);
  auto session = contacts_session();
  // Without a session the action is refused before the slot is claimed or anything is sent.
  if (!session) return ContactsNotice{title, session.error().message};
  std::string search;
  ContactLists kept;
  {
    std::lock_guard lock(handles.page->mutex);
    search = handles.page->state.search_text;
    // Without loaded lists there is nothing to keep: a partial follow-up would
    // show empty lists as loaded, so the action reloads everything instead.
    if (!handles.page->state.lists) {
      action.follow_up = ContactFollowUp::Reload;
    } else if (action.follow_up != ContactFollowUp::Reload) {
      kept = contact_lists_clone(*handles.page->state.lists);
    }
  }
  auto launched = contacts_launch(
      handles, in_progress,
      [session = std::move(*session), action = std::move(action), success = std::move(success),
       search = std::move(search), kept = std::move(kept)]() mutable -> Outcome {
        const auto client = rel::relationships_client(session);
        const std::string& owner = session.primary_login_identifier;
        // The id is made inside the task, once per run, so starting the same action twice sends
        // two different ids.
        auto done = rel::relationships_change(client, action.change, core::kd_sockets::uuid_v7());
        // A failed change skips the follow-up: no list is asked for, and the outcome holds just
        // the error.
        if (!done) return ContactsOutcome{owner, ContactsFailed{std::move(done.error())}};
        auto lists = follow_up(client, action.follow_up, search, std::move(kept));
        if (!lists) {
          // The success text travels with the listing's error, so the user learns that the change
          // was made even though the lists shown are still the old ones.
          return ContactsOutcome{owner, ContactsChangedUnlisted{success, core::kd_sockets::service_error(lists.error())}};
        }
        return ContactsOutcome{owner, ContactsLoaded{std::move(*lists), success}};
      });
  if (!launched) return ContactsNotice{title, launched.error().message};
  return std::nullopt;
}

}  // namespace qim_app_shared::pages::contacts
