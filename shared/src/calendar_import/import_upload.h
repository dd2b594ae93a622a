#pragma once
// Carries a prepared import to the calendar service and to its end: begins
// it (or looks up the job an earlier attempt began), prepares a calendar
// the import creates, sends the batches strictly in order, then finishes
// or cancels. Every answer is a checkpoint, checked against the ledger and
// saved in it before the next request, so a resume after any interruption
// sends each request again with its saved request uuid and never sends an
// accepted batch twice. Blocking: run on a worker.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "base/error.h"
#include "calendar_import/import_ledger.h"
#include "core/horlane/client.h"
#include "core/kdCore/signed_in_session.h"

namespace qim_app_shared::calendar_import {

/// Set by the dialog to ask for a cancel; the upload only reads it.
using ImportCancelFlag = std::atomic<bool>;

/// (imported records, total records), read by the dialog.
class ImportProgress {
 public:
  void set(std::uint64_t imported, std::uint64_t total) {
    std::lock_guard lock(m_mutex);
    m_value = {imported, total};
  }
  std::pair<std::uint64_t, std::uint64_t> get() const {
    std::lock_guard lock(m_mutex);
    return m_value;
  }

 private:
  mutable std::mutex m_mutex;
  std::pair<std::uint64_t, std::uint64_t> m_value{0, 0};
};

inline constexpr std::size_t kMaxImportRequestBytes = 1'048'576;

/// Stores the pair and wakes the UI.
void report_import_progress(ImportProgress& progress, std::uint64_t imported, std::uint64_t total);

/// Runs the upload of `new_ledger`, or of the stored unfinished ledger when
/// none is given; gives the last checkpoint.
qim::Result<core::horlane::CalendarImportJob> run_import_upload(const core::kd_core::SessionSnapshot& session,
                                                                std::optional<ImportLedger> new_ledger,
                                                                const ImportCancelFlag& cancel,
                                                                ImportProgress& progress);

/// Asks the service to cancel the ledger's job (marking the ledger first).
qim::Result<core::horlane::CalendarImportJob> cancel_calendar_import(const core::horlane::HorlaneClient& client,
                                                                     ImportLedger& ledger);

/// The batch limits checked before each send; `envelope_bytes` is the
/// encoded request's length.
qim::Result<void> check_batch_limits(const CalendarImportBatch& batch);
qim::Result<void> check_request_limit(std::size_t envelope_bytes);

}  // namespace qim_app_shared::calendar_import
