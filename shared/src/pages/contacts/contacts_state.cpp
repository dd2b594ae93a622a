#include "pages/contacts/contacts_state.h"

#include <limits>

#include "languages/translate.h"
#include "languages/ui_text.h"

namespace qim_app_shared::pages::contacts {

void contacts_state_reset(ContactsPageState& state, std::string owner) {
  if (state.refresh_token) state.refresh_token->store(true);
  // The revision keeps rising across resets: a picture load of the previous
  // account must never find its revision again.
  const std::uint64_t revision = state.revision;
  state = ContactsPageState{};
  state.owner = std::move(owner);
  state.revision = revision == std::numeric_limits<std::uint64_t>::max() ? revision : revision + 1;
}

bool contacts_reset_for_account(const ContactsHandles& handles) {
  bool shown;
  {
    std::lock_guard lock(handles.page->mutex);
    shown = handles.page->state.lists.has_value() || !handles.page->state.message.empty();
    contacts_state_reset(handles.page->state);
  }
  const bool slot_busy = handles.slot->reset();
  handles.load_more_gate->store(0);
  return shown || slot_busy;
}

bool contacts_outcome_pending(const ContactsHandles& handles) { return handles.slot->has_result(); }

ContactsOutcome contacts_failed(std::string owner, const qim::Error& error) {
  return ContactsOutcome{std::move(owner), ContactsFailed{core::kd_sockets::service_error(error)}};
}

}  // namespace qim_app_shared::pages::contacts
