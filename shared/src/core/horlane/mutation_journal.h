#pragma once
// The journal of event mutations whose result is not yet confirmed. Before a
// journaled mutation is sent, it gets a request id derived from the whole
// request and is stored in secure storage; it counts as confirmed only once
// the checked reply is stored with it. A retry of the same change reuses the
// record and its id (so the service recognises the repetition) or returns the
// stored reply without sending; while an account has a change with an unknown
// result, no other journaled change of that account is sent. Changes saved
// while the services do not answer wait in the account's journal, in order,
// and go out one after another, each under its own request id, once they
// answer again.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/horlane/client.h"
#include "core/horlane/journal_lock.h"

namespace qim_app_shared::core::horlane {

/// One stored change of one account.
struct HorlaneMutationRecord {
  std::string owner;         // user id of the account that made the change
  std::string api;           // one of the journaled operations
  std::string request_uuid;  // lower-case hyphenated UUID
  std::string key;           // SHA-256 of the request identity, 64 hex digits
  Texts fields;              // p3 as sent, request id included
  Rows rows;                 // p4 as sent
  std::optional<RObj> response;  // the checked reply, without p6 and credentials
  bool closed = false;       // the user gave the change up; never sent again
  bool observed = false;     // the page has applied the stored reply
  // A send of it began: the services may hold it even without a reply.
  bool sent = false;
  // For a change whose request names no event version (a deletion): the
  // version of the event the user acted on, checked before it is sent.
  std::string seen_version;
  // Where the journal keeps it, counting up in the order the account's
  // changes were made; 0 until it is stored. Not part of the record's form.
  std::uint64_t place = 0;

  bool operator==(const HorlaneMutationRecord&) const = default;
};

/// An account's changes, oldest first.
using HorlaneMutationQueue = std::vector<HorlaneMutationRecord>;

/// Neither answered nor given up: still to be sent.
bool is_waiting_mutation(const HorlaneMutationRecord& record);

/// A change of the journal that could not be read again and was set aside,
/// as far as what the journal keeps beside it tells.
struct LostChange {
  std::string title;     // the title its request gave the event; empty when not known
  std::string event_id;  // the event it concerned, when known
  bool operator==(const LostChange&) const = default;
};
/// What the user is to be told was lost.
struct LostChanges {
  std::vector<LostChange> changes;  // one for each change known to be lost
  // The single value earlier versions kept every change in was lost: how
  // many changes it held is not known.
  bool uncounted = false;
};
/// One record's form: compact JSON, keys in field order, "response" an envelope or null;
/// "sent" and "seen_version" only when set.
std::string write_horlane_mutation_record(const HorlaneMutationRecord& record);
/// Keys in any order; all but "response", "sent" and "seen_version" required.
qim::Result<HorlaneMutationRecord> read_horlane_mutation_record(std::string_view json);
/// The stored form: a JSON array of records, oldest first.
std::string write_horlane_mutation_queue(const HorlaneMutationQueue& queue);
/// The array, or the single record earlier versions stored.
qim::Result<HorlaneMutationQueue> read_horlane_mutation_queue(std::string_view json);

/// The journaled path of `horlane_call`: waits for the journal lock (blocking
/// this thread), then runs `horlane_journaled_call_holding`.
qim::Result<RObj> horlane_journaled_call(const HorlaneClient& client, std::string_view operation,
                                         Texts p3, Rows p4);
/// The journaled call for a caller that already holds the journal lock.
qim::Result<RObj> horlane_journaled_call_holding(const JournalPermit& permit,
                                                 const HorlaneClient& client,
                                                 std::string_view operation, Texts p3, Rows p4);

/// The record of a journaled call of `client` (its edit identity set), the
/// request id derived from everything else, before anything is stored.
qim::Result<HorlaneMutationRecord> horlane_mutation_record_of(const HorlaneClient& client,
                                                             std::string_view operation, Texts p3, Rows p4);
/// Stores the record of a change before it is sent, without waiting for the
/// journal lock, so that the change outlives the process ending at once: the
/// save that follows sends it under the same request id, or else the check
/// after the next start does. The record's request id; none (nothing stored)
/// while the journal is busy or holds another change with an unknown result,
/// when the save itself waits or refuses as before.
qim::Result<std::optional<std::string>> journal_mutation_before_send(const HorlaneClient& client,
                                                                    std::string_view operation, Texts p3,
                                                                    Rows p4);
/// For a save that stopped before sending the change stored by
/// `journal_mutation_before_send`: removes its record unless it was sent
/// meanwhile, so it is never sent later. Waits for the journal lock.
qim::Result<void> withdraw_unsent_mutation(const std::string& owner, const std::string& request_uuid);

/// The stored changes of `owner`, oldest first; the owner must be signed
/// in. Each change is sealed on its own (journal_storage.h): one that can
/// never be read again (damaged, or its sealing key gone) is set aside by the
/// storage and left out, and `take_lost_changes` then tells of it once.
qim::Result<HorlaneMutationQueue> load_horlane_journal(const std::string& owner);
/// Storage is written only under the journal lock, hence the permit. An
/// empty queue removes the entry.
qim::Result<void> store_horlane_journal(const JournalPermit& permit, const std::string& owner,
                                        const HorlaneMutationQueue& queue);
/// The account's first waiting change, else its latest; nothing when none.
qim::Result<std::optional<HorlaneMutationRecord>> load_horlane_mutation(const std::string& owner);
/// Replaces the stored record with the same request id, or adds `record`
/// behind the waiting ones (those answered or given up are then forgotten).
qim::Result<void> store_horlane_mutation(const JournalPermit& permit, const std::string& owner,
                                         const HorlaneMutationRecord& record);
/// For a change saved while the services do not answer: puts it behind the
/// account's waiting changes without sending anything (the stored record
/// when the same change is already there). `seen_version` goes with a
/// change whose request names no event version.
qim::Result<HorlaneMutationRecord> queue_horlane_mutation(const JournalPermit& permit, const HorlaneClient& client,
                                                         std::string_view operation, Texts p3, Rows p4,
                                                         std::string seen_version = {});
/// The same for a caller that does not hold the journal lock: waits for it,
/// blocking this thread.
qim::Result<HorlaneMutationRecord> queue_journaled_change(const HorlaneClient& client, std::string_view operation,
                                                          Texts p3, Rows p4 = {}, std::string seen_version = {});

/// What a waiting change was when the user changed or dropped it again.
enum class WaitingChangeState {
  Unsent,     // never sent: it was revised or removed as asked
  Answered,   // the services took it meanwhile; the record holds their reply
  MaybeSent,  // a send began and its result is unknown: it cannot be changed
  Absent,     // not in the journal (or given up): nothing to change
};
struct WaitingChangeFound {
  WaitingChangeState state = WaitingChangeState::Absent;
  /// Unsent: the record as it now waits (revised) or as it was (removed);
  /// Answered: the record with the services' reply.
  std::optional<HorlaneMutationRecord> record;
};
/// Gives the unsent change `request_uuid` the request `p3` in its place in
/// the queue, its request id derived anew from `client` and `p3`: the
/// services only ever receive the final request.
qim::Result<WaitingChangeFound> revise_waiting_mutation(const JournalPermit& permit, const HorlaneClient& client,
                                                        const std::string& request_uuid, Texts p3);
/// Removes the unsent change `request_uuid`: nothing of it is ever sent.
qim::Result<WaitingChangeFound> drop_waiting_mutation(const JournalPermit& permit, const std::string& owner,
                                                      const std::string& request_uuid);
/// The waiting changes of `owner` as the journal last read or wrote them,
/// without touching storage, less those a save of this process is sending
/// now: what the pages show as not sent yet, and send once the services
/// answer.
HorlaneMutationQueue waiting_horlane_mutations(const std::string& owner);
/// Reads the journal of `owner` once per process, so that its waiting
/// changes are known before a save or a check reads it.
void mirror_horlane_journal(const std::string& owner);
/// Rises whenever those change.
std::uint64_t waiting_horlane_mutations_version();
qim::Result<void> check_horlane_mutation_identity(const HorlaneMutationRecord& record);
qim::Result<void> check_mutation_account(const std::string& expected_owner,
                                         const std::string& record_owner);
/// Returns the stored reply, or sends the stored request and stores its checked
/// reply in `record`.
qim::Result<RObj> settle_horlane_mutation(const JournalPermit& permit, const HorlaneClient& client,
                                          const std::string& owner, HorlaneMutationRecord& record);
/// Whether `reply` really answers the stored request.
qim::Result<void> check_saved_mutation_response(const HorlaneMutationRecord& record,
                                                const RObj& reply);

/// The page's hand-off after it applied a stored reply: marks the record with
/// `request_uuid` observed. Never waits for the journal lock: while a save or
/// recovery holds it, nothing is done and the result is false.
qim::Result<bool> try_mark_horlane_mutation_observed(const std::string& owner,
                                                     const std::string& request_uuid);

/// The change whose result is unknown, with the text of the error that left
/// it so, for the event dialogs' unconfirmed-change prompt.
struct UnconfirmedChange {
  HorlaneMutationRecord record;
  std::string error_text;
};
void publish_unconfirmed_change(const HorlaneMutationRecord& record, const qim::Error& error);
/// Empties the notice when it holds this record (same owner and request id).
void clear_unconfirmed_change(const HorlaneMutationRecord& record);
std::optional<UnconfirmedChange> unconfirmed_change_notice();
/// Once after changes of `owner` were set aside unread: what was lost, which
/// the user must be told; none when nothing was.
std::optional<LostChanges> take_lost_changes(const std::string& owner);

}  // namespace qim_app_shared::core::horlane
