#pragma once
// Carries out a planned split step by step: check the original series,
// create the successor, migrate individual edits, shorten the master, remove
// the old edits. Every write is conditional on an entity tag or follows a
// read that checks one, and the record is stored after every step, so a run
// can always be started again from storage: no write is repeated, and an
// edit someone else made on Google meanwhile is never overwritten.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "external_calendars/google_series/series_error.h"
#include "external_calendars/google_series/series_transport.h"
#include "external_calendars/google_series/split_checkpoint.h"

namespace qim_app_shared::external_calendars::google_series {

/// The successor as Google returned it, or none for a deletion.
SeriesResult<std::optional<nlohmann::json>> execute_series_split(const GoogleSeriesTransport& transport,
                                                                 const std::string& owner, Operation& operation);

/// The series read again has exactly the versions the plan saw.
SeriesResult<void> verify_series_unchanged(const GoogleSeriesTransport& transport, const Operation& operation);

}  // namespace qim_app_shared::external_calendars::google_series
