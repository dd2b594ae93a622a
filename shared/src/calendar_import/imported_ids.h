#pragma once
// The source ids that finished file imports carried into each calendar, one
// record per account in secure storage, so that importing the same file
// again into the same calendar leaves out what is already there. Filled
// from the resume ledger once the service reports the import complete.

#include <set>
#include <string>

#include "base/error.h"
#include "calendar_import/import_ledger.h"

namespace qim_app_shared::calendar_import {

/// Secure-storage key prefix; the owner's user uuid follows directly.
inline constexpr const char* kImportedIdsKeyPrefix = "tavikcal.imported-ids.v1.";
/// The source kind of an import from a calendar file.
inline constexpr const char* kFileSourceKind = "ics";

/// The ids imported into `calendar_uuid` by `owner`; empty when none are recorded.
qim::Result<std::set<std::string>> load_imported_ids(const std::string& owner, const std::string& calendar_uuid);
/// Adds the records of a complete file import's ledger under its calendar;
/// any other ledger changes nothing.
qim::Result<void> remember_imported_ids(const ImportLedger& ledger);

}  // namespace qim_app_shared::calendar_import
