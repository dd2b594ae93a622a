#pragma once
// One sync run: the visible window of every calendar, the calendar metadata
// of every Google account and the months other writers marked, fetched
// concurrently and written in one transaction that is refused when the
// store changed since the run began.

#include <string>

#include "base/error.h"
#include "external_calendars/date_text.h"
#include "external_calendars/store.h"

namespace qim_app_shared::external_calendars {

/// At most this many listing calls of one kind are open at once.
inline constexpr std::size_t kListingCallsPerBranch = 4;

struct SyncRequest {
  ExternalCalendarStore store;
  Date window_start;
  Date window_end;
  std::string time_zone;
};

/// Success, or the error that ended the run. An account whose grant was
/// revoked (or is missing) holds back only its own calendars: the others
/// are still written, and the run then ends with that account's error.
qim::Result<void> sync_external_calendars(const SyncRequest& request);

}  // namespace qim_app_shared::external_calendars
