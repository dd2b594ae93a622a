#include "pages/contacts/contacts_refresh.h"

#include "base/unicode_space.h"
#include "core/kdSockets/text_util.h"
#include "languages/ui_text.h"
#include "pages/contacts/contact_listings.h"
#include "pages/contacts/contacts_tasks.h"
#include "pages/contacts/joined_requests.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::contacts {
namespace {

namespace rel = core::relationships;
namespace ks = core::kd_sockets;

// The refresh task's copy of the lists it keeps.
struct RefreshInput {
  core::kd_core::SessionSnapshot session;
  ContactRefreshKind kind = ContactRefreshKind::Everything;
  ContactLists kept;
  std::string search;
  std::string message;
};

client_task::TaskResult<ContactsOutcome> refresh(RefreshInput in) {
  const auto client = rel::relationships_client(in.session);
  ContactLists lists = std::move(in.kept);
  if (in.kind == ContactRefreshKind::Everything) {
    auto reloaded = contacts_reload_lists(client, in.search, {}, {}, true);
    if (!reloaded) return contacts_failed(in.session.primary_login_identifier, reloaded.error());
    lists = std::move(*reloaded);
  } else if (in.kind == ContactRefreshKind::Accepted) {
    auto fetched = run_together<rel::AcceptedContactsPage, std::pair<std::vector<ContactEntry>, std::vector<ContactEntry>>>(
        [client] { return rel::relationships_list_accepted_contacts(client, 0, kContactsPageSize); },
        [client] { return contacts_request_lists(client); });
    if (!fetched) return contacts_failed(in.session.primary_login_identifier, fetched.error());
    auto& [accepted, requests] = *fetched;
    lists.accepted_total = accepted.total;
    lists.accepted = contact_name_records_build(std::move(accepted.entries));
    lists.incoming = std::move(requests.first);
    lists.outgoing = std::move(requests.second);
  } else {
    auto requests = contacts_request_lists(client);
    if (!requests) return contacts_failed(in.session.primary_login_identifier, requests.error());
    lists.incoming = std::move(requests->first);
    lists.outgoing = std::move(requests->second);
  }
  return ContactsOutcome{in.session.primary_login_identifier, ContactsLoaded{std::move(lists), std::move(in.message)}};
}

}  // namespace

ContactRefreshKind contact_refresh_kind(std::string_view event_type) {
  const std::string type = ks::ascii_lower(qim::trim_unicode_space(event_type));
  if (type == "identity.relationship.contact_requested" || type == "identity.relationship.contact_declined") {
    return ContactRefreshKind::Requests;
  }
  if (type == "identity.relationship.contact_accepted") return ContactRefreshKind::Accepted;
  return ContactRefreshKind::Everything;
}

void contacts_record_pending_refresh(ContactsPageState& state, ContactRefreshKind kind) {
  if (!state.pending_refresh || kind > *state.pending_refresh) state.pending_refresh = kind;
}

void contacts_refresh_for_events(const ContactsHandles& handles, const std::vector<std::string>& event_types) {
  for (const auto& type : event_types) {
    const ContactRefreshKind kind = contact_refresh_kind(type);
    const bool busy = handles.slot->in_flight();
    {
      std::lock_guard lock(handles.page->mutex);
      if (!handles.page->state.lists || busy) {
        contacts_record_pending_refresh(handles.page->state, kind);
        continue;
      }
    }
    contacts_refresh_start(handles, kind);
  }
}

void contacts_refresh_start(const ContactsHandles& handles, ContactRefreshKind kind) {
  auto session = contacts_session();
  if (!session) return;
  RefreshInput input{std::move(*session), kind, {}, {}, languages::ui_text(texts::contacts::contacts_updated)};
  {
    std::lock_guard lock(handles.page->mutex);
    const auto& state = handles.page->state;
    input.search = state.search_text;
    if (state.lists) {
      const ContactLists copy = contact_lists_clone(*state.lists);
      input.kept.accepted = copy.accepted;
      input.kept.address_book = copy.address_book;
      input.kept.relationships = copy.relationships;
      input.kept.accepted_total = copy.accepted_total;
      input.kept.address_book_total = copy.address_book_total;
    }
  }
  auto launched = contacts_launch(handles, languages::ui_text(texts::program::updating_contacts),
                                  [input = std::move(input)]() mutable { return refresh(std::move(input)); });
  if (launched) {
    contacts_mark_lists_loading(handles, false);
    return;
  }
  std::lock_guard lock(handles.page->mutex);
  contacts_record_pending_refresh(handles.page->state, kind);
}

void contacts_run_pending_refresh(const ContactsHandles& handles) {
  std::optional<ContactRefreshKind> kind;
  {
    std::lock_guard lock(handles.page->mutex);
    kind = std::exchange(handles.page->state.pending_refresh, std::nullopt);
  }
  if (kind) contacts_refresh_start(handles, *kind);
}

}  // namespace qim_app_shared::pages::contacts
