// The journal's store: each account's changes in secure storage, the copy
// of those still waiting that the pages show, the changes a save of this
// process is sending now, and what the user is to be told about changes
// lost or left unconfirmed.
#include "core/horlane/mutation_journal.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <mutex>
#include <set>

#include "core/horlane/journal_storage.h"
#include "core/horlane/mutation_journal_private.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::core::horlane {
namespace {

namespace kd = kd_sockets;
using journal_detail::pass;

std::mutex g_notice_mutex;
std::optional<UnconfirmedChange> g_notice;
std::map<std::string, LostChanges> g_lost;  // by owner, told nobody yet

qim::Result<std::shared_ptr<kd::SecureStorage>> storage() {
  auto services = kd::runtime_services();
  if (!services || !services->storage) return qim::fail("Calendar change storage is unavailable");
  return services->storage;
}

// The changes of each account still waiting to reach the services, as the
// journal last read or wrote them, for the pages that show them meanwhile.
std::mutex g_waiting_mutex;
std::map<std::string, HorlaneMutationQueue> g_waiting;
std::uint64_t g_waiting_version = 0;
// Request ids of changes a save of this process is sending now: they wait
// for that save, not for the services.
std::set<std::string> g_in_flight;

void mirror_waiting(const std::string& owner, const HorlaneMutationQueue& queue) {
  HorlaneMutationQueue waiting;
  for (const auto& record : queue) {
    if (is_waiting_mutation(record)) waiting.push_back(record);
  }
  std::lock_guard lock(g_waiting_mutex);
  auto& held = g_waiting[owner];
  if (held == waiting) return;
  held = std::move(waiting);
  ++g_waiting_version;
}

}  // namespace

bool is_waiting_mutation(const HorlaneMutationRecord& record) { return !record.response && !record.closed; }

namespace {

// Changes set aside unread are told to the user once; the change the
// unconfirmed-change prompt held goes with them when it was among them.
void note_lost_changes(const std::string& owner, const StoredJournal& journal) {
  if (journal.lost.changes.empty() && !journal.lost.uncounted) return;
  std::lock_guard lock(g_notice_mutex);
  LostChanges& told = g_lost[owner];
  told.changes.insert(told.changes.end(), journal.lost.changes.begin(), journal.lost.changes.end());
  told.uncounted = told.uncounted || journal.lost.uncounted;
  if (g_notice && g_notice->record.owner == owner &&
      std::none_of(journal.queue.begin(), journal.queue.end(),
                   [](const HorlaneMutationRecord& r) { return r.request_uuid == g_notice->record.request_uuid; })) {
    g_notice.reset();
  }
}

qim::Result<HorlaneMutationQueue> read_journal(kd::SecureStorage& store, const std::string& owner) {
  auto journal = read_stored_journal(store, owner);
  if (!journal) return pass(journal);
  note_lost_changes(owner, *journal);
  return std::move(journal->queue);
}

}  // namespace

namespace journal_detail {

void set_in_flight(const std::string& request_uuid, bool sending) {
  std::lock_guard lock(g_waiting_mutex);
  const bool changed = sending ? g_in_flight.insert(request_uuid).second : g_in_flight.erase(request_uuid) > 0;
  if (changed) ++g_waiting_version;
}

bool is_in_flight(const std::string& request_uuid) {
  std::lock_guard lock(g_waiting_mutex);
  return g_in_flight.count(request_uuid) > 0;
}

}  // namespace journal_detail

qim::Result<HorlaneMutationQueue> load_horlane_journal(const std::string& owner) {
  if (auto signed_in = require_signed_in_owner(owner); !signed_in) return pass(signed_in);
  auto store = storage();
  if (!store) return pass(store);
  // A change that can never be read again is set aside and lost, which the
  // user is told; the others go on as if it had never been.
  auto queue = read_journal(**store, owner);
  if (!queue) return pass(queue);
  mirror_waiting(owner, *queue);
  return queue;
}

qim::Result<void> store_horlane_journal(const JournalPermit& permit, const std::string& owner,
                                        const HorlaneMutationQueue& queue) {
  assert(permit.held() && "the journal is written only under its lock");
  (void)permit;
  for (const auto& record : queue) {
    if (record.owner != owner) return qim::fail("Calendar account mismatch");
  }
  auto store = storage();
  if (!store) return pass(store);
  HorlaneMutationQueue placed = queue;
  auto written = write_stored_journal(**store, owner, placed);
  if (written) mirror_waiting(owner, placed);
  return written;
}

qim::Result<std::optional<HorlaneMutationRecord>> load_horlane_mutation(const std::string& owner) {
  auto queue = load_horlane_journal(owner);
  if (!queue) return pass(queue);
  if (queue->empty()) return std::optional<HorlaneMutationRecord>{};
  for (auto& record : *queue) {
    if (is_waiting_mutation(record)) return std::optional<HorlaneMutationRecord>(std::move(record));
  }
  return std::optional<HorlaneMutationRecord>(std::move(queue->back()));
}

qim::Result<void> store_horlane_mutation(const JournalPermit& permit, const std::string& owner,
                                         const HorlaneMutationRecord& record) {
  if (record.owner != owner) return qim::fail("Calendar account mismatch");
  auto store = storage();
  if (!store) return pass(store);
  auto read = read_journal(**store, owner);
  if (!read) return pass(read);
  HorlaneMutationQueue& queue = *read;
  auto same = std::find_if(queue.begin(), queue.end(),
                           [&](const HorlaneMutationRecord& r) { return r.request_uuid == record.request_uuid; });
  if (same != queue.end()) {
    // It keeps its place, wherever the caller's copy came from.
    const std::uint64_t place = same->place;
    *same = record;
    same->place = place;
  } else {
    // A new change goes behind those still waiting; those settled (answered
    // or given up) are forgotten, as a new change always replaced them.
    std::erase_if(queue, [](const HorlaneMutationRecord& r) { return !is_waiting_mutation(r); });
    queue.push_back(record);
    queue.back().place = 0;  // a place behind every stored change
  }
  return store_horlane_journal(permit, owner, queue);
}

HorlaneMutationQueue waiting_horlane_mutations(const std::string& owner) {
  std::lock_guard lock(g_waiting_mutex);
  auto found = g_waiting.find(owner);
  if (found == g_waiting.end()) return {};
  HorlaneMutationQueue waiting = found->second;
  std::erase_if(waiting, [](const HorlaneMutationRecord& r) { return g_in_flight.count(r.request_uuid) > 0; });
  return waiting;
}

void mirror_horlane_journal(const std::string& owner) {
  {
    std::lock_guard lock(g_waiting_mutex);
    // Read once, even when the read fails: the pages ask every frame.
    if (!g_waiting.try_emplace(owner).second) return;
  }
  qim::ignore_result(load_horlane_journal(owner));
}

std::uint64_t waiting_horlane_mutations_version() {
  std::lock_guard lock(g_waiting_mutex);
  return g_waiting_version;
}

void publish_unconfirmed_change(const HorlaneMutationRecord& record, const qim::Error& error) {
  std::lock_guard lock(g_notice_mutex);
  g_notice = UnconfirmedChange{record, error.message};
}

void clear_unconfirmed_change(const HorlaneMutationRecord& record) {
  std::lock_guard lock(g_notice_mutex);
  if (g_notice && g_notice->record.owner == record.owner &&
      g_notice->record.request_uuid == record.request_uuid) {
    g_notice.reset();
  }
}

std::optional<LostChanges> take_lost_changes(const std::string& owner) {
  std::lock_guard lock(g_notice_mutex);
  auto lost = g_lost.find(owner);
  if (lost == g_lost.end()) return std::nullopt;
  LostChanges told = std::move(lost->second);
  g_lost.erase(lost);
  return told;
}

std::optional<UnconfirmedChange> unconfirmed_change_notice() {
  std::lock_guard lock(g_notice_mutex);
  return g_notice;
}

}  // namespace qim_app_shared::core::horlane
