#pragma once
// Why the outbox held a write back: a cause of its own (the device's store,
// an unreadable journal, a journal of another generation, a full queue, no
// answer), or the service's refusal of the head write with its response
// code. The page names it after its sentence by the reference of each
// cause, so that a report can tell them apart.

#include <cstdint>
#include <string>

#include "core/wellbeing/journal.h"

namespace qim_app_shared::core::wellbeing {

enum class OutboxFailure : std::uint8_t {
  Storage,
  InvalidJournal,
  /// The journal belongs to another generation and still holds entries.
  GenerationMismatch,
  QueueFull,
  /// No answer came; the run is tried again later.
  Connection,
  /// The service refused the head write; its code says why.
  Refused,
};

OutboxFailure outbox_failure(JournalError error);

struct OutboxError {
  OutboxFailure cause = OutboxFailure::Storage;
  /// The service's response code, for Refused only, as it came.
  std::string response_code;
  bool operator==(const OutboxError&) const = default;
};

/// The error of the service's refusal `code` of the head write: a journal of
/// another generation for "219903", as the outbox itself finds one.
OutboxError outbox_refusal(std::string code);

/// The reference the page shows after its sentence: "storage", "journal",
/// "219903", "queue_full", "connection", or the refusal's code.
std::string outbox_error_code(const OutboxError& error);

/// True when no new write may be queued until the error is dealt with.
bool outbox_error_blocks_writes(const OutboxError& error);

}  // namespace qim_app_shared::core::wellbeing
