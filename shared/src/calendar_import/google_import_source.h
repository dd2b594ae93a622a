#pragma once
// Turns the raw event items of a Google calendar (all pages, in order) into
// the import's flat record list: single events and series masters, then
// exceptions and cancelled occurrences, then the RDATE periods that no
// exception covers. Pure: nothing is requested or stored.

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/error.h"
#include "calendar_import/google_recurrence.h"
#include "calendar_import/import_source_event.h"

namespace qim_app_shared::calendar_import {

/// All records of `items`, or the first failure; `fallback` is the source
/// calendar's zone, used by events whose start names none.
qim::Result<std::vector<ImportSourceEvent>> read_google_import_source(std::vector<nlohmann::json> items,
                                                                      const NamedZone& fallback);

/// One "start", "end" or "originalStartTime" object: a date, else a
/// date-time (an instant, or with `as_local` the wall clock in `zone`).
qim::Result<ImportSourceTime> read_google_event_time(const nlohmann::json& time, const NamedZone& zone,
                                                     bool as_local);

}  // namespace qim_app_shared::calendar_import
