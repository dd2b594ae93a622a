/*
 * Fills in missing contact pictures in the background. The start function collects the requests
 * and notes the state's revision under the page lock, then a task downloads them with a limited
 * number of workers and applies the results in one pass under the same lock. The revision ties the
 * two ends together: results for lists that have since been replaced are dropped. The UI is woken
 * only if something changed.
 */
#include "pages/contacts/contact_pictures.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>

#include "base/unicode_space.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/text_util.h"
#include "media_cdn/media_fetch.h"

namespace qim_app_shared::pages::contacts {
namespace {

namespace ks = core::kd_sockets;

// Fetches every request with at most `kPictureFetchesAtOnce` running: that
// many workers take the next request in order until none is left.
std::vector<ContactPictureResult> fetch_all(const std::vector<ContactPictureRequest>& requests) {
  // Owned jointly by the caller and the workers. `next` is atomic and `requests` isn't changed
  // once the workers start; the mutex guards `results` and `workers_left`.
  struct Shared {
    std::vector<ContactPictureRequest> requests;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t workers_left = 0;
    std::vector<ContactPictureResult> results;  // in completion order
  };
  auto shared = std::make_shared<Shared>();
  shared->requests = requests;
  // Three requests get three workers, twenty get eight. With none, no worker starts and the wait
  // below ends at once.
  const std::size_t workers = std::min(kPictureFetchesAtOnce, requests.size());
  shared->workers_left = workers;
  for (std::size_t w = 0; w < workers; ++w) {
    ks::spawn_task([shared] {
      // Each increment hands out an index once, so no request is fetched twice. Every worker takes
      // one index past the end before it stops: two requests and two workers leave `next` at 4.
      for (std::size_t i = shared->next++; i < shared->requests.size(); i = shared->next++) {
        const auto& request = shared->requests[i];
        // Downloaded before the lock is taken; holding it here would make the workers wait for
        // each other.
        auto bytes = media_cdn::profile_media_fetch_cached({request.address, request.token, request.header});
        std::lock_guard lock(shared->mutex);
        shared->results.push_back({request.user, std::move(bytes)});
      }
      std::lock_guard lock(shared->mutex);
      if (--shared->workers_left == 0) shared->finished.notify_all();
    });
  }
  std::unique_lock lock(shared->mutex);
  // Blocks the calling thread until the last worker is done, which is why
  // `contacts_profile_load_start` calls this from a spawned task.
  shared->finished.wait(lock, [&] { return shared->workers_left == 0; });
  return std::move(shared->results);
}

}  // namespace

std::vector<ContactPictureRequest> contacts_picture_requests(const ContactsPageState& state) {
  std::vector<ContactPictureRequest> requests;
  if (!state.lists) return requests;
  for (const auto& contact : state.lists->accepted) {
    const std::string address(qim::trim_unicode_space(contact.person.picture_url));
    // The address is trimmed first, so one made of spaces counts as missing.
    if (!contact.picture_pending || contact.picture || address.empty()) continue;
    requests.push_back({contact.person.user_id, address, std::string(qim::trim_unicode_space(contact.person.picture_token))});
  }
  return requests;
}

bool contacts_apply_pictures(ContactsPageState& state, std::uint64_t revision,
                             const std::vector<ContactPictureResult>& results) {
  // Returns before the in-flight flag is touched, so an outdated load can't clear the flag of one
  // started for newer lists.
  if (state.revision != revision) return false;
  state.picture_load_in_flight = false;
  if (!state.lists) return false;
  bool changed = false;
  for (const auto& result : results) {
    auto& accepted = state.lists->accepted;
    // Matched by user id because results arrive in completion order, not list order. A user no
    // longer in the list is skipped.
    auto found = std::find_if(accepted.begin(), accepted.end(),
                              [&](const ContactNameRecord& c) { return c.person.user_id == result.user; });
    if (found == accepted.end()) continue;
    // Cleared for failed fetches too, which keeps `contacts_picture_requests` from choosing the
    // contact again.
    if (found->picture_pending) {
      found->picture_pending = false;
      changed = true;
    }
    if (result.bytes && found->picture != result.bytes) {
      found->picture = result.bytes;
      changed = true;
    }
  }
  return changed;
}

void contacts_profile_load_start(const ContactsHandles& handles) {
  std::vector<ContactPictureRequest> requests;
  std::uint64_t revision = 0;
  {
    // Checking and setting the flag under one lock keeps two calls from both starting a load.
    std::lock_guard lock(handles.page->mutex);
    auto& state = handles.page->state;
    if (!state.lists || state.picture_load_in_flight) return;
    requests = contacts_picture_requests(state);
    if (requests.empty()) return;
    state.picture_load_in_flight = true;
    revision = state.revision;
  }
  ks::spawn_task([page = handles.page, requests = std::move(requests), revision] {
    const auto results = fetch_all(requests);
    bool changed;
    {
      std::lock_guard lock(page->mutex);
      changed = contacts_apply_pictures(page->state, revision, results);
    }
    // Called after the lock is released, so the woken UI doesn't have to wait for this task to let
    // go of the page state.
    if (changed) ks::wake_ui();
  });
}

}  // namespace qim_app_shared::pages::contacts
