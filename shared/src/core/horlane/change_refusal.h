#pragma once
// What a failed send of a journaled change says about the next one. A
// definite refusal: made against an event version the service no longer
// holds, the change was not applied and can never apply as made, so the
// journal closes it at once rather than leaving its result unknown. A failure
// for now: the services could not take it at the moment, and the same request
// id may go again later.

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

/// True when no answer came (refused connection, timeout, a transfer cut
/// off) or the services answered that they cannot serve now (a 5xx status,
/// or "temporarily unavailable"): sending it again later under its request
/// id is safe, as the services apply a request id once.
bool change_failed_for_now(const qim::Error& error);

/// Marks `record` closed (never sent again; the account's next change may go
/// ahead), stores it and empties the unconfirmed-change notice of it.
qim::Result<void> close_refused_change(const JournalPermit& permit, const std::string& owner,
                                       HorlaneMutationRecord& record);

}  // namespace qim_app_shared::core::horlane
