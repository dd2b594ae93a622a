#pragma once
// The search over the user's events by typed text.

#include <string>

#include "base/error.h"
#include "core/horlane/client.h"
#include "core/horlane/sent_event.h"

namespace qim_app_shared::core::horlane {

/// The events the service finds for `text`, each with its row as sent; at most ten.
qim::Result<std::vector<SentEvent>> search_events(const HorlaneClient& client, const std::string& text);

}  // namespace qim_app_shared::core::horlane
