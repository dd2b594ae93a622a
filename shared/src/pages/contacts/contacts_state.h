#pragma once
// The contacts page's shared state, the outcome every contacts task leaves
// in the page's one task slot, and the handles the host, the page and the
// tasks share. The state's lock is held only to copy or apply values, never
// across a request, and never together with the slot's.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/kdSockets/service_error.h"
#include "languages/text_id.h"
#include "languages/ui_text.h"
#include "pages/contacts/contact_records.h"

namespace qim_app_shared::pages::contacts {

/// What a contacts refresh fetches again, narrowest first: the contact
/// requests; the first accepted page and the requests; everything.
enum class ContactRefreshKind : std::uint8_t { Requests, Accepted, Everything };

/// (search text, accepted count, saved count) of the last page asked for.
using LoadMoreKey = std::tuple<std::string, std::uint64_t, std::uint64_t>;

struct ContactsPageState {
  /// Login identifier of the account whose contacts these are.
  std::string owner;
  std::string message;
  std::string search_text;
  std::optional<ContactLists> lists;
  std::optional<LoadMoreKey> load_more_key;
  std::uint64_t revision = 0;
  /// The pull-to-refresh token, raised once an outcome has been applied.
  std::shared_ptr<std::atomic<bool>> refresh_token;
  bool load_requested = false;
  bool picture_load_in_flight = false;
  /// Widest refresh asked for while none could start.
  std::optional<ContactRefreshKind> pending_refresh;
  /// A load of the lists runs (first load, refresh or reload).
  bool lists_loading = false;
  /// The running load was started by the page itself: its failure is told
  /// in the page's message only, not once more in a dialog.
  bool lists_loading_quietly = false;
  /// The last load of the lists failed: the page keeps the lists it had and
  /// loads them again once the services answer.
  bool reload_due = false;
};

/// Back to the initial values for `owner`; a held refresh token is raised first.
void contacts_state_reset(ContactsPageState& state, std::string owner = {});

/// Lists loaded afresh, with the text to show.
struct ContactsLoaded {
  ContactLists lists;
  std::string message;
};
/// The next pages of accepted and saved contacts.
struct ContactsMore {
  std::vector<ContactNameRecord> accepted;
  std::vector<ContactEntry> address_book;
  std::string message;
  std::uint64_t accepted_total = 0;
  std::uint64_t address_book_total = 0;
};
/// An action the service applied whose follow-up listing failed: the lists
/// stay, the success is reported, then the listing's error.
struct ContactsChangedUnlisted {
  std::string message;
  core::kd_sockets::ServiceError error;
};
/// A task whose request failed; the page words it when it applies it.
struct ContactsFailed {
  core::kd_sockets::ServiceError error;
};

/// What a finished contacts task leaves.
struct ContactsOutcome {
  /// Login identifier of the account the task ran for.
  std::string owner;
  std::variant<ContactsLoaded, ContactsMore, ContactsChangedUnlisted, ContactsFailed> value;
};

/// The outcome of a task for `owner` that failed with `error`.
ContactsOutcome contacts_failed(std::string owner, const qim::Error& error);

using ContactsSlot = client_task::TaskSlot<ContactsOutcome>;

struct LockedContactsState {
  std::mutex mutex;
  ContactsPageState state;
};

/// What the host, the page and every contacts task share for one window.
struct ContactsHandles {
  std::shared_ptr<LockedContactsState> page = std::make_shared<LockedContactsState>();
  std::shared_ptr<ContactsSlot> slot = std::make_shared<ContactsSlot>();
  /// Paging waits while this is not 0.
  std::shared_ptr<std::atomic<std::uint32_t>> load_more_gate = std::make_shared<std::atomic<std::uint32_t>>(0);
};

/// The account change: the state emptied, the slot's running task or unread
/// outcome disowned, the load-more gate back to 0. True when anything shown changed.
bool contacts_reset_for_account(const ContactsHandles& handles);

/// A finished contacts task waits for the host.
bool contacts_outcome_pending(const ContactsHandles& handles);

}  // namespace qim_app_shared::pages::contacts
