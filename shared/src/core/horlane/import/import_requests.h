#pragma once
// The calendar service's import operations. Each carries its own request
// uuid where a retry must be recognised, and every one answers with the
// job's checkpoint row. Blocking: run on a worker.

#include <cstddef>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/horlane/client.h"
#include "core/horlane/import/import_records.h"

namespace qim_app_shared::core::horlane {

qim::Result<CalendarImportJob> horlane_begin_calendar_import(const HorlaneClient& client,
                                                             const BeginCalendarImport& begin);
qim::Result<CalendarImportJob> horlane_get_calendar_import(const HorlaneClient& client,
                                                           const std::string& import_uuid);
qim::Result<CalendarImportJob> horlane_finish_calendar_import(const HorlaneClient& client,
                                                              const std::string& import_uuid,
                                                              const std::string& finish_request_uuid);
qim::Result<CalendarImportJob> horlane_cancel_calendar_import(const HorlaneClient& client,
                                                              const std::string& import_uuid,
                                                              const std::string& cancel_request_uuid);

/// p3 and p4 of the batch upload: the import, the batch's index in decimal
/// and its request uuid; one row per document.
struct ImportBatchRequest {
  Texts p3;
  Rows p4;
};
ImportBatchRequest import_batch_request(const std::string& import_uuid, const CalendarImportBatch& batch);
/// The bytes the batch's envelope takes as it would be sent by `client`.
qim::Result<std::size_t> import_batch_envelope_bytes(const HorlaneClient& client, const ImportBatchRequest& request);
qim::Result<CalendarImportJob> horlane_import_calendar_batch(const HorlaneClient& client, ImportBatchRequest request);

/// Columns of an import checkpoint row.
namespace checkpoint_column {
inline constexpr std::size_t import_uuid = 0;
inline constexpr std::size_t calendar_uuid = 1;
inline constexpr std::size_t status = 2;
inline constexpr std::size_t next_batch_index = 3;
inline constexpr std::size_t imported_count = 4;
inline constexpr std::size_t working_time_zone = 5;
inline constexpr std::size_t source_kind = 6;
inline constexpr std::size_t target_mode = 7;
}  // namespace checkpoint_column

/// The eight-text checkpoint row of a reply; texts are kept as sent.
qim::Result<CalendarImportJob> parse_import_checkpoint_row(const std::vector<std::string>& row);

}  // namespace qim_app_shared::core::horlane
