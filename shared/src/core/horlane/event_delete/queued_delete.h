#pragma once
// A deletion that waited in the journal while the services did not answer.
// Its request names no event version, so before it is sent the event is read
// back: changed elsewhere meanwhile, the deletion can no longer apply as the
// user made it; already deleted elsewhere, there is nothing left to send.

#include "base/error.h"
#include "core/horlane/client.h"
#include "core/horlane/mutation_journal.h"

namespace qim_app_shared::core::horlane::event_delete {

enum class QueuedDelete { Send, ChangedElsewhere, Gone };

/// For a waiting HAPI_DeleteEvent that carries the version it was made
/// against; Send for any other change.
qim::Result<QueuedDelete> check_queued_delete(const HorlaneClient& client, const HorlaneMutationRecord& record);

}  // namespace qim_app_shared::core::horlane::event_delete
