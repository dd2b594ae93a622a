#pragma once
// Every event item of one Google calendar for an import: deleted items and
// whole series included (not expanded), all pages in order.

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/error.h"
#include "external_calendars/google/google_tokens.h"

namespace qim_app_shared::calendar_import {

/// An import keeps at most this many items of its source calendar.
inline constexpr std::size_t kMaxImportItems = 100'000;

/// The items of all pages; a page token named twice fails with "Google
/// repeated an import page token", more than the Google client's page limit
/// or more items on a page than Google sends with "Google Calendar returned
/// invalid data", and more than kMaxImportItems in all with the text that
/// the calendar has more events than one import can copy.
qim::Result<std::vector<nlohmann::json>> read_google_import_items(const external_calendars::google::GoogleAccess& access,
                                                                  const std::string& calendar_id);

}  // namespace qim_app_shared::calendar_import
