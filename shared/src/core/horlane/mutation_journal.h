#pragma once
// The journal of event mutations whose result is not yet confirmed. Before a
// journaled mutation is sent, it gets a request id derived from the whole
// request and is stored in secure storage; it counts as confirmed only once
// the checked reply is stored with it. A retry of the same change reuses the
// record and its id (so the service recognises the repetition) or returns the
// stored reply without sending; while an account has a change with an unknown
// result, no other journaled change of that account is sent.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "core/horlane/client.h"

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

  bool operator==(const HorlaneMutationRecord&) const = default;
};

/// "tavikcal.horlane-mutation.v1." followed by the owner.
std::string horlane_mutation_storage_key(std::string_view owner);
/// The stored form: compact JSON, keys in field order, "response" an envelope or null.
std::string write_horlane_mutation_record(const HorlaneMutationRecord& record);
/// Keys in any order; all but "response" required.
qim::Result<HorlaneMutationRecord> read_horlane_mutation_record(std::string_view json);

/// Serialises journaled calls and recovery runs of the whole process; held
/// across the network exchange. Loads and other calls never take it.
std::mutex& horlane_journal_lock();

/// The journaled path of `horlane_call`; takes the journal lock.
qim::Result<RObj> horlane_journaled_call(const HorlaneClient& client, std::string_view operation,
                                         Texts p3, Rows p4);

/// The stored record of `owner`, nothing when none; the owner must be signed in.
qim::Result<std::optional<HorlaneMutationRecord>> load_horlane_mutation(const std::string& owner);
qim::Result<void> store_horlane_mutation(const std::string& owner,
                                         const HorlaneMutationRecord& record);
qim::Result<void> check_horlane_mutation_identity(const HorlaneMutationRecord& record);
qim::Result<void> check_mutation_account(const std::string& expected_owner,
                                         const std::string& record_owner);
/// Returns the stored reply, or sends the stored request and stores its checked
/// reply in `record`. The caller holds the journal lock.
qim::Result<RObj> settle_horlane_mutation(const HorlaneClient& client, const std::string& owner,
                                          HorlaneMutationRecord& record);
/// Whether `reply` really answers the stored request.
qim::Result<void> check_saved_mutation_response(const HorlaneMutationRecord& record,
                                                const RObj& reply);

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

}  // namespace qim_app_shared::core::horlane
