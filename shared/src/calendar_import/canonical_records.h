#pragma once
// Writes accepted records as "canonical_events_v1" documents (compact JSON,
// members in a fixed order) and packs them into upload batches: a record
// that refers to another comes in a later batch than the one it refers to,
// and no batch breaks the upload's limits.

#include <cstddef>
#include <string>
#include <vector>

#include "base/error.h"
#include "calendar_import/import_source_event.h"
#include "core/horlane/import/import_records.h"

namespace qim_app_shared::calendar_import {

using core::horlane::CalendarImportBatch;

inline constexpr std::size_t kMaxBatchDocuments = 50;
inline constexpr std::size_t kMaxBatchDocumentBytes = 850'000;
/// A batch's request costs stay below this (the envelope's share of 1 MiB).
inline constexpr std::size_t kBatchCostCeiling = 1'032'193;
inline constexpr std::size_t kMaxBatchAttendees = 500;

/// The batches of `accepted`, or the first failure.
qim::Result<std::vector<CalendarImportBatch>> write_canonical_batches(const std::vector<ImportSourceEvent>& accepted);
/// One record's document.
std::string write_canonical_document(const ImportSourceEvent& record);
/// Bytes the document adds to a batch request: its JSON string form plus 3.
std::size_t canonical_request_cost(const std::string& document);

}  // namespace qim_app_shared::calendar_import
