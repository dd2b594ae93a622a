#pragma once
// Every event of some calendars over a span of time, listed page by page in
// the service's compact form, joined into full rows and read as events.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/horlane/client.h"
#include "core/horlane/event.h"
#include "core/horlane/unified.h"

namespace qim_app_shared::core::horlane {

/// The events of the calendars named in `calendar_ids` (blank ids skipped; none
/// left lists nothing) in [start_ms, end_ms). Fails on a repeated or missing
/// cursor, on a projection that is not current, or once `cancelled` says so
/// between pages.
qim::Result<std::vector<Event>> list_unified_events(const HorlaneClient& client,
                                                    const std::vector<std::string>& calendar_ids,
                                                    std::int64_t start_ms, std::int64_t end_ms,
                                                    const std::function<bool()>& cancelled);

}  // namespace qim_app_shared::core::horlane
