#pragma once
// The search over the user's events by typed text.

#include <string>

#include "base/error.h"
#include "core/horlane/client.h"

namespace qim_app_shared::core::horlane {

/// The event rows the service finds for `text`, sent unchanged; at most ten.
qim::Result<Rows> search_events(const HorlaneClient& client, const std::string& text);

}  // namespace qim_app_shared::core::horlane
