#pragma once
// The resume ledger: the one durable record of an import, one per account,
// in secure storage. It holds every request as it will be sent again (the
// begin request, each batch with its request uuid, the finish and cancel
// uuids) and the last checkpoint the service acknowledged, which every new
// checkpoint is checked against before it is trusted.
//
// What changes as the import goes on (the checkpoint, `configured`,
// `cancel_requested`) is also kept under a key of its own, written after
// every request: rewriting the whole ledger, every batch's documents with
// it, after each of its batches would make an import's saving grow with the
// square of its records. Loading takes that progress over the ledger's own
// when it belongs to the same ledger; a whole save writes it after the
// ledger, so it is never older than the ledger beside it.

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/horlane/import/import_records.h"

namespace qim_app_shared::calendar_import {

using core::horlane::BeginCalendarImport;
using core::horlane::CalendarImportBatch;
using core::horlane::CalendarImportJob;

/// Secure-storage key prefix; the owner's user uuid follows directly.
inline constexpr const char* kImportLedgerKeyPrefix = "tavikcal.calendar-import.v1.";
/// The key prefix of the ledger's progress, the owner's user uuid following.
inline constexpr const char* kImportProgressKeyPrefix = "tavikcal.calendar-import-progress.v1.";

struct ImportLedger {
  std::string owner;
  BeginCalendarImport begin;
  std::string description;
  std::vector<CalendarImportBatch> batches;
  std::optional<CalendarImportJob> job;
  bool configured = false;
  std::string finish_request_uuid;
  std::string cancel_request_uuid;
  bool cancel_requested = false;
  bool operator==(const ImportLedger&) const = default;

  /// The owner's stored ledger; nothing when none is stored.
  static qim::Result<std::optional<ImportLedger>> load(const std::string& owner);
  /// Writes `ledger` under its own owner's key, replacing what is there.
  static qim::Result<void> save(const ImportLedger& ledger);
  /// Writes only the progress of a ledger saved whole before (saved, or
  /// loaded); the rest of it stays as stored.
  static qim::Result<void> save_progress(const ImportLedger& ledger);
  /// Removes the owner's ledger and its progress.
  static qim::Result<void> remove(const std::string& owner);
  /// Checks `checkpoint` against the ledger and makes it the job; the ledger
  /// is unchanged on failure. Memory only: the caller saves.
  qim::Result<void> apply_checkpoint(const CalendarImportJob& checkpoint);

  /// Documents in all batches.
  std::uint64_t total_documents() const;
};

/// The compact JSON stored for `ledger` (members in a fixed order).
std::string write_ledger_json(const ImportLedger& ledger);
/// Reads a stored value: unknown members skipped, repeated ones refused.
qim::Result<ImportLedger> read_ledger_json(std::string_view text);
/// The compact JSON of the ledger's progress, named by its begin and
/// finish request uuids.
std::string write_progress_json(const ImportLedger& ledger);
/// Takes the progress `text` holds over `ledger`'s when it names the same
/// ledger; a progress of another ledger leaves it as it is.
qim::Result<void> apply_progress_json(ImportLedger& ledger, std::string_view text);

/// Succeeds only while `owner` is the signed-in account.
qim::Result<void> ensure_import_account(const std::string& owner);
/// The stored ledger, or "No unfinished calendar import".
qim::Result<ImportLedger> take_unfinished_import(std::optional<ImportLedger> stored);
/// Whether a new import may overwrite what is stored: only a finished one.
bool ledger_replaceable(const std::optional<ImportLedger>& stored);

}  // namespace qim_app_shared::calendar_import
