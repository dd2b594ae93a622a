#pragma once
// The cached rows a deletion of "this and following" takes away: the
// series' master row and its occurrences from the split point on.

#include <string>

#include <nlohmann/json.hpp>

#include "base/error.h"
#include "external_calendars/store.h"

namespace qim_app_shared::external_calendars {

/// `boundary` is the Google time object of the split ("dateTime", else
/// "date"); occurrences are compared with it as instants.
qim::Result<void> delete_following_local_events(const ExternalCalendarStore& store, const std::string& calendar_id,
                                                const std::string& master_id, const nlohmann::json& boundary);

}  // namespace qim_app_shared::external_calendars
