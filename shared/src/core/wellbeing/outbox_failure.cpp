/*
 * Turns the causes of a held write into what callers act on: the reference shown on the page and
 * whether further writes may be queued. Journal errors and service refusals both end up as an
 * OutboxFailure.
 */
#include "core/wellbeing/outbox_failure.h"

namespace qim_app_shared::core::wellbeing {

namespace {

// The service's code for a journal of another generation.
constexpr const char* kGenerationMismatchCode = "219903";

}  // namespace

OutboxFailure outbox_failure(JournalError error) {
  switch (error) {
    case JournalError::Storage: return OutboxFailure::Storage;
    case JournalError::InvalidJournal: return OutboxFailure::InvalidJournal;
    case JournalError::GenerationMismatch: return OutboxFailure::GenerationMismatch;
    case JournalError::QueueFull: return OutboxFailure::QueueFull;
  }
  return OutboxFailure::InvalidJournal;
}

OutboxError outbox_refusal(std::string code) {
  // The code is dropped because the cause already stands for it: "219903" comes back from
  // outbox_error_code and blocks new writes, whereas any other refusal keeps its code and does not
  // block.
  if (code == kGenerationMismatchCode) return OutboxError{OutboxFailure::GenerationMismatch, {}};
  return OutboxError{OutboxFailure::Refused, std::move(code)};
}

std::string outbox_error_code(const OutboxError& error) {
  switch (error.cause) {
    case OutboxFailure::Storage: return "storage";
    case OutboxFailure::InvalidJournal: return "journal";
    case OutboxFailure::GenerationMismatch: return kGenerationMismatchCode;
    case OutboxFailure::QueueFull: return "queue_full";
    case OutboxFailure::Connection: return "connection";
    case OutboxFailure::Refused: return error.response_code;
  }
  return error.response_code;
}

// The blocking causes concern the journal or its store, which a new write would need; after a lost
// connection or a refusal, writes can still be appended.
bool outbox_error_blocks_writes(const OutboxError& error) {
  switch (error.cause) {
    case OutboxFailure::Storage:
    case OutboxFailure::InvalidJournal:
    case OutboxFailure::GenerationMismatch:
    case OutboxFailure::QueueFull: return true;
    case OutboxFailure::Connection:
    case OutboxFailure::Refused: return false;
  }
  return false;
}

}  // namespace qim_app_shared::core::wellbeing
