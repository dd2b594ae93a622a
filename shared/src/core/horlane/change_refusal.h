#pragma once
// The service's definite refusals of a journaled change: made against an
// event version it no longer holds, the change was not applied and can never
// apply as made, so the journal closes it at once rather than leaving its
// result unknown.

#include <string>

#include "base/error.h"
#include "core/horlane/journal_lock.h"
#include "core/horlane/mutation_journal.h"
#include "core/kdSockets/service_error.h"

namespace qim_app_shared::core::horlane {

/// True when the service answered that the event changed since (409001) or
/// is gone (404001); never for a lost answer or a failed transport.
bool change_refused_for_good(const qim::Error& error);
bool change_refused_for_good(const kd_sockets::ServiceError& error);

/// Marks `record` closed (never sent again; the account's next change may go
/// ahead), stores it and empties the unconfirmed-change notice of it.
qim::Result<void> close_refused_change(const JournalPermit& permit, const std::string& owner,
                                       HorlaneMutationRecord& record);

}  // namespace qim_app_shared::core::horlane
