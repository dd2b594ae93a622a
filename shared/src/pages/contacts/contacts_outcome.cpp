#include "pages/contacts/contacts_outcome.h"

#include <limits>
#include <utility>

#include "core/kdCore/services_silence.h"
#include "languages/ui_text.h"
#include "pages/contacts/contact_pictures.h"
#include "pages/contacts/contacts_paging.h"
#include "pages/contacts/contacts_refresh.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::contacts {
namespace {

void raise_revision(ContactsPageState& state) {
  if (state.revision != std::numeric_limits<std::uint64_t>::max()) ++state.revision;
}

std::string signed_in_owner() {
  auto session = contacts_session();
  return session ? session->primary_login_identifier : std::string();
}

// Applies one outcome under the page lock; a notice when it must be shown.
// While the pages say they are offline, the bar's mark has told why the
// lists did not load and the page's message says it again: a box over them
// would tell the same failure a third time.
std::optional<ContactsNotice> apply(ContactsPageState& state, client_task::TaskResult<ContactsOutcome> result,
                                    bool offline) {
  const bool lists_loading = std::exchange(state.lists_loading, false);
  const bool quietly = std::exchange(state.lists_loading_quietly, false);
  const auto fail = [&](std::string message) -> std::optional<ContactsNotice> {
    state.message = std::move(message);
    // The lists stay as last loaded; they are loaded again once the services answer.
    if (lists_loading) state.reload_due = true;
    if (lists_loading && (quietly || offline)) return std::nullopt;
    return ContactsNotice{languages::ui_text(texts::contacts::contacts), state.message};
  };
  if (!result) return fail(result.error());
  if (auto* failed = std::get_if<ContactsFailed>(&result->value)) {
    return fail(core::kd_sockets::service_error_text(failed->error));
  }
  if (result->owner != signed_in_owner()) return std::nullopt;
  if (auto* loaded = std::get_if<ContactsLoaded>(&result->value)) {
    state.lists = std::move(loaded->lists);
    state.reload_due = false;
    state.load_more_key.reset();
    state.owner = result->owner;
    state.load_requested = true;
    state.message = std::move(loaded->message);
    raise_revision(state);
    state.picture_load_in_flight = false;
  } else if (auto* more = std::get_if<ContactsMore>(&result->value)) {
    contacts_apply_more(state, std::move(*more));
  } else if (auto* unlisted = std::get_if<ContactsChangedUnlisted>(&result->value)) {
    state.message = unlisted->message + "\n" + core::kd_sockets::service_error_text(unlisted->error);
    return ContactsNotice{languages::ui_text(texts::contacts::contacts), state.message};
  }
  return std::nullopt;
}

}  // namespace

ContactsApplied contacts_take_outcome(const ContactsHandles& handles) {
  auto result = handles.slot->take_result();
  if (!result) return {};
  ContactsApplied applied{true, std::nullopt};
  const bool lists_may_change = result->has_value();
  // Read before the page lock, which the client state's lock is never taken under.
  const bool offline = core::kd_core::shows_offline(core::kd_core::client_state_lock().session());
  {
    std::lock_guard lock(handles.page->mutex);
    applied.notice = apply(handles.page->state, std::move(*result), offline);
  }
  if (lists_may_change) contacts_profile_load_start(handles);
  contacts_run_pending_refresh(handles);
  std::shared_ptr<std::atomic<bool>> token;
  {
    std::lock_guard lock(handles.page->mutex);
    token = std::move(handles.page->state.refresh_token);
    handles.page->state.refresh_token.reset();
  }
  if (token) token->store(true);
  core::kd_sockets::wake_ui();
  return applied;
}

bool contacts_reload_due(const ContactsHandles& handles) {
  std::lock_guard lock(handles.page->mutex);
  return handles.page->state.reload_due;
}

bool contacts_reload_start(const ContactsHandles& handles) {
  auto session = contacts_session();
  if (!session) return false;
  if (!contacts_start_load(handles, std::move(*session), languages::ui_text(texts::contacts::contacts_loaded), true)) {
    return false;
  }
  contacts_mark_lists_loading(handles, true);
  return true;
}

void contacts_first_load_step(const ContactsHandles& handles) {
  auto session = contacts_session();
  if (!session) return;
  {
    std::lock_guard lock(handles.page->mutex);
    auto& state = handles.page->state;
    if (state.owner != session->primary_login_identifier) {
      contacts_state_reset(state, session->primary_login_identifier);
    }
    if (state.lists || state.load_requested) return;
    state.load_requested = true;
    state.message = languages::ui_text(texts::contacts::loading_contacts);
  }
  // Refused only while a load runs, whose result brings the lists asked for.
  qim::ignore_result(
      contacts_start_load(handles, std::move(*session), languages::ui_text(texts::contacts::contacts_loaded), true));
}

}  // namespace qim_app_shared::pages::contacts
