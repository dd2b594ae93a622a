#pragma once
// The resume ledger: the one durable record of an import, one per account,
// in secure storage. It holds every request as it will be sent again (the
// begin request, each batch with its request uuid, the finish and cancel
// uuids) and the last checkpoint the service acknowledged, which every new
// checkpoint is checked against before it is trusted.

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

/// Succeeds only while `owner` is the signed-in account.
qim::Result<void> ensure_import_account(const std::string& owner);
/// The stored ledger, or "No unfinished calendar import".
qim::Result<ImportLedger> take_unfinished_import(std::optional<ImportLedger> stored);
/// Whether a new import may overwrite what is stored: only a finished one.
bool ledger_replaceable(const std::optional<ImportLedger>& stored);

}  // namespace qim_app_shared::calendar_import
