#pragma once
// Reads one repeating Google series whole: the master, then every event of
// its iCalUID (deleted ones included), proving the master did not change in
// between.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "external_calendars/google_series/series_error.h"
#include "external_calendars/google_series/series_transport.h"

namespace qim_app_shared::external_calendars::google_series {

/// The master and its exceptions, in page order; at most 1,001 events and
/// 129 pages.
SeriesResult<std::vector<nlohmann::json>> read_google_series(const GoogleSeriesTransport& transport,
                                                             const std::string& master_id);

}  // namespace qim_app_shared::external_calendars::google_series
