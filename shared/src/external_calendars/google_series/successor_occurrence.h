#pragma once
// Finds the one occurrence of the successor series that Google holds for an
// original start, reading every page so a duplicate is noticed.

#include <string>

#include <nlohmann/json.hpp>

#include "external_calendars/google_series/series_error.h"
#include "external_calendars/google_series/series_transport.h"

namespace qim_app_shared::external_calendars::google_series {

/// A date start matches the same date text; a date-time start the same
/// instant, whatever its offset.
SeriesResult<nlohmann::json> find_successor_occurrence(const GoogleSeriesTransport& transport,
                                                       const std::string& successor_id,
                                                       const std::string& wanted_start,
                                                       const nlohmann::json& original_start);

}  // namespace qim_app_shared::external_calendars::google_series
