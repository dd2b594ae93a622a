// Reconciling the journal with what happened meanwhile: a change still
// waiting is revised or dropped in its place when the user edits or deletes
// it again before it was sent, and an answered change is marked once the
// services' own account of it was seen.
#include "core/horlane/mutation_journal.h"

#include <algorithm>

#include "core/horlane/mutation_journal_private.h"

namespace qim_app_shared::core::horlane {
namespace {

using journal_detail::pass;

// The waiting change `request_uuid` of `queue`, with what it is now; end()
// unless it is still unsent.
HorlaneMutationQueue::iterator find_unsent(HorlaneMutationQueue& queue, const std::string& request_uuid,
                                           WaitingChangeFound& found) {
  auto record = std::find_if(queue.begin(), queue.end(),
                             [&](const HorlaneMutationRecord& r) { return r.request_uuid == request_uuid; });
  if (record == queue.end() || record->closed) return queue.end();
  const bool in_flight = journal_detail::is_in_flight(request_uuid);
  if (record->response) {
    found = {WaitingChangeState::Answered, *record};
  } else if (record->sent || in_flight) {
    found = {WaitingChangeState::MaybeSent, *record};
  } else {
    found = {WaitingChangeState::Unsent, *record};
    return record;
  }
  return queue.end();
}

}  // namespace


qim::Result<WaitingChangeFound> revise_waiting_mutation(const JournalPermit& permit, const HorlaneClient& client,
                                                        const std::string& request_uuid, Texts p3) {
  const std::string& owner = client.credentials.user_uuid;
  auto queue = load_horlane_journal(owner);
  if (!queue) return pass(queue);
  WaitingChangeFound found;
  auto record = find_unsent(*queue, request_uuid, found);
  if (record == queue->end()) return found;
  auto made = horlane_mutation_record_of(client, record->api, std::move(p3), record->rows);
  if (!made) return pass(made);
  made->seen_version = record->seen_version;
  made->place = record->place;  // revised in its place
  *record = *made;
  if (auto stored = store_horlane_journal(permit, owner, *queue); !stored) return pass(stored);
  found.record = std::move(*made);
  return found;
}

qim::Result<WaitingChangeFound> drop_waiting_mutation(const JournalPermit& permit, const std::string& owner,
                                                      const std::string& request_uuid) {
  auto queue = load_horlane_journal(owner);
  if (!queue) return pass(queue);
  WaitingChangeFound found;
  auto record = find_unsent(*queue, request_uuid, found);
  if (record == queue->end()) return found;
  queue->erase(record);
  if (auto stored = store_horlane_journal(permit, owner, *queue); !stored) return pass(stored);
  return found;
}

qim::Result<bool> try_mark_horlane_mutation_observed(const std::string& owner,
                                                     const std::string& request_uuid) {
  const std::optional<JournalPermit> permit = try_acquire_horlane_journal();
  if (!permit) return false;
  auto queue = load_horlane_journal(owner);
  if (!queue) return pass(queue);
  auto record = std::find_if(queue->begin(), queue->end(),
                             [&](const HorlaneMutationRecord& r) { return r.request_uuid == request_uuid; });
  if (record == queue->end() || !record->response || record->observed) return false;
  record->observed = true;
  if (auto written = store_horlane_journal(*permit, owner, *queue); !written) return pass(written);
  return true;
}

}  // namespace qim_app_shared::core::horlane
