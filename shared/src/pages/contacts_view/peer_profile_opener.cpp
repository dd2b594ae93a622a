/*
 * Hands a contact's profile request to another page through a single process-wide slot.
 * contact_peer_profile_open fills the slot and then queues the page change;
 * peer_profile_request_take empties it.
 */
#include "pages/contacts_view/peer_profile_opener.h"

#include <mutex>

#include "core/kdSockets/text_util.h"
#include "ui_common/page_kind.h"

namespace qim_app_shared::pages::contacts {
namespace {

struct PendingRequest {
  std::mutex mutex;
  std::optional<PeerProfileRequest> request;
};

PendingRequest& pending() {
  static PendingRequest cell;
  return cell;
}

std::string trimmed(const std::string& text) { return std::string(core::kd_sockets::trim_ascii(text)); }

}  // namespace

std::optional<PeerProfileRequest> peer_profile_request_from(const core::relationships::ContactPerson& person) {
  PeerProfileRequest request{trimmed(person.user_id), trimmed(person.display_name), trimmed(person.detail),
                             trimmed(person.picture_url), trimmed(person.picture_token), "x-tavik-token"};
  // The id is checked after trimming, so one made of blanks only is refused too.
  if (request[0].empty()) return std::nullopt;
  return request;
}

void contact_peer_profile_open(const core::relationships::ContactPerson& person, const ContactsPageContext& page) {
  auto request = peer_profile_request_from(person);
  if (!request) return;
  {
    // Stored before the page change is queued, so the page can find its request as soon as it
    // opens.
    std::lock_guard lock(pending().mutex);
    pending().request = std::move(*request);
  }
  ui_common::ShellState shell;
  {
    // The shell is copied out so that the host's mutex is not held during the push.
    std::lock_guard lock(page.host->mutex);
    shell = page.host->shell;
  }
  if (!shell) return;
  ui_common::host_command_push(
      *shell, {ui_common::HostCommandKind::GoToPage, ui_common::PageKind::PeerProfile, {}});
}

std::optional<PeerProfileRequest> peer_profile_request_take() {
  std::lock_guard lock(pending().mutex);
  // Reading and clearing happen under one lock, so two callers can't both get the same request.
  return std::exchange(pending().request, std::nullopt);
}

}  // namespace qim_app_shared::pages::contacts
