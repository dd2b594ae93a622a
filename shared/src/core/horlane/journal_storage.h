#pragma once
// Where the calendar journal keeps an account's changes in secure storage:
// each change sealed on its own, so that a damaged value costs that change
// alone. A change lives under "tavikcal.horlane-mutation.v2.<owner>.<place>"
// (its place in 20 decimal digits, counting up in the order the changes were
// made); beside them one value per account names the event each change
// concerns, so that the user can be told which a lost one was. The single
// value earlier versions kept all of an account's changes in
// ("tavikcal.horlane-mutation.v1.<owner>": one record, or an array) is still
// read, and moved to this form by the journal's next write.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"
#include "core/horlane/mutation_journal.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::core::horlane {

/// The key of the change of `owner` kept at `place`.
std::string horlane_change_storage_key(std::string_view owner, std::uint64_t place);
/// The key of the names of the events the changes of `owner` concern.
std::string horlane_change_names_key(std::string_view owner);
/// The key earlier versions kept all the changes of `owner` under.
std::string horlane_single_journal_key(std::string_view owner);

struct StoredJournal {
  HorlaneMutationQueue queue;  // the changes read, oldest first, each with its place
  LostChanges lost;            // those set aside by this read
};

/// Every stored change of `owner`. A value that can never be opened again,
/// or that opens but holds no change this program can send, is set aside and
/// told in `lost` (a change that had been answered or given up is no loss
/// and is not told). A change of another account, or a failure of the
/// storage itself, is an error.
qim::Result<StoredJournal> read_stored_journal(kd_sockets::SecureStorage& storage, const std::string& owner);

/// Makes the stored changes of `owner` those of `queue`, in its order: a
/// change whose value differs from what was last read or written is
/// written, one no longer in `queue` is removed, and a change without a place
/// is given one after every stored change. Earlier versions' single value is
/// first moved, change by change, to the places its reading gave them, then
/// removed. Written only under the journal lock.
qim::Result<void> write_stored_journal(kd_sockets::SecureStorage& storage, const std::string& owner,
                                       HorlaneMutationQueue& queue);

}  // namespace qim_app_shared::core::horlane
