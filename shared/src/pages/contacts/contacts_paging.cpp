#include "pages/contacts/contacts_paging.h"

#include <algorithm>
#include <limits>

#include "core/kdSockets/text_util.h"
#include "languages/ui_text.h"
#include "pages/contacts/contact_listings.h"
#include "pages/contacts/contacts_tasks.h"
#include "pages/contacts/joined_requests.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::contacts {
namespace {

namespace rel = core::relationships;

LoadMoreKey key_of(const ContactsPageState& state) {
  return {state.search_text, state.lists->accepted.size(), state.lists->address_book.size()};
}

// Appends what `known` does not already hold, by the text `key_of` reads.
template <class T, class Key>
void append_new(std::vector<T>& known, std::vector<T> page, Key key_of_item) {
  for (auto& item : page) {
    const std::string& key = key_of_item(item);
    const bool seen = std::any_of(known.begin(), known.end(), [&](const T& k) { return key_of_item(k) == key; });
    if (!seen) known.push_back(std::move(item));
  }
}

}  // namespace

bool contacts_may_load_more(const ContactsPageState& state) {
  if (!state.lists) return false;
  const auto& lists = *state.lists;
  const bool more_left = lists.accepted.size() < lists.accepted_total || lists.address_book.size() < lists.address_book_total;
  return more_left && (!state.load_more_key || *state.load_more_key != key_of(state));
}

void contacts_load_more_check(const ContactsHandles& handles, std::optional<ContactsScroll> scroll) {
  if (handles.load_more_gate->load() != 0) return;
  if (handles.slot->busy()) return;
  if (!scroll || scroll->max_offset - scroll->offset > scroll->viewport / 2) return;
  {
    std::lock_guard lock(handles.page->mutex);
    if (!contacts_may_load_more(handles.page->state)) return;
  }
  contacts_load_more_start(handles);
}

void contacts_load_more_start(const ContactsHandles& handles) {
  std::string search;
  std::uint64_t accepted_count = 0, saved_count = 0, accepted_total = 0, saved_total = 0;
  {
    std::lock_guard lock(handles.page->mutex);
    const auto& state = handles.page->state;
    if (!state.lists) return;
    search = state.search_text;
    accepted_count = state.lists->accepted.size();
    saved_count = state.lists->address_book.size();
    accepted_total = state.lists->accepted_total;
    saved_total = state.lists->address_book_total;
  }
  if (accepted_count >= accepted_total && saved_count >= saved_total) return;
  auto session = contacts_session();
  if (!session) return;
  auto launched = contacts_launch(
      handles, languages::ui_text(texts::program::loading_more_contacts),
      [session = std::move(*session), search, accepted_count, saved_count,
       message = languages::ui_text(texts::contacts::more_contacts_loaded)]() -> client_task::TaskResult<ContactsOutcome> {
        const auto client = rel::relationships_client(session);
        auto pages = run_together<rel::AcceptedContactsPage, ContactEntryPage>(
            [client, search, accepted_count] { return contacts_accepted_page(client, search, accepted_count); },
            [client, search, saved_count] {
              return contacts_address_book_page(client, search, saved_count);
            });
        if (!pages) return contacts_failed(session.primary_login_identifier, pages.error());
        auto& [accepted, saved] = *pages;
        ContactsMore more{contact_name_records_build(std::move(accepted.entries)), std::move(saved.entries), message, accepted.total, saved.total};
        return ContactsOutcome{session.primary_login_identifier, std::move(more)};
      });
  if (!launched) return;
  std::lock_guard lock(handles.page->mutex);
  handles.page->state.load_more_key = LoadMoreKey{search, accepted_count, saved_count};
}

void contacts_apply_more(ContactsPageState& state, ContactsMore more) {
  if (state.lists) {
    append_new(state.lists->accepted, std::move(more.accepted),
               [](const ContactNameRecord& r) -> const std::string& { return r.person.user_id; });
    append_new(state.lists->address_book, std::move(more.address_book),
               [](const ContactEntry& e) -> const std::string& { return e.key; });
    state.lists->accepted_total = more.accepted_total;
    state.lists->address_book_total = more.address_book_total;
  }
  state.message = std::move(more.message);
  if (state.revision != std::numeric_limits<std::uint64_t>::max()) ++state.revision;
  state.picture_load_in_flight = false;
}

}  // namespace qim_app_shared::pages::contacts
