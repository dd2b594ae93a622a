#pragma once
// Why a wellbeing write was not taken or did not go through: the dialog's
// scope no longer matches the session, the outbox is still busy, its slot
// refused to start, the write cannot be sent (too large, or not a request
// the service would take), writing is held back by the journal with the
// held entry's code, or the outbox reported an error. The dialogs tell the
// causes apart by the enum and show the failure's reference after their
// sentence.

#include <cstdint>
#include <string>
#include <utility>

#include "core/wellbeing/outbox_failure.h"

namespace qim_app_shared::core::wellbeing {

enum class WriteFailureCause : std::uint8_t {
  /// The signed-in session or the data generation is not the dialog's.
  Session,
  /// The outbox task still runs or its report has not been taken.
  Busy,
  /// The outbox's slot could not be started.
  Storage,
  /// The written envelope would exceed the service's body limit.
  TooLarge,
  /// The write could not be made into a request.
  Unbuildable,
  /// The journal holds writing back; the response code says why.
  Held,
  /// The outbox reported an error for the run that carried the write.
  Outbox,
};

struct WriteFailure {
  WriteFailureCause cause = WriteFailureCause::Session;
  /// The code the journal holds writing back with, for Held only, as kept.
  std::string response_code;
  /// The outbox's error, for Outbox only.
  OutboxError outbox;
  bool operator==(const WriteFailure&) const = default;
};

inline WriteFailure write_failure(WriteFailureCause cause) { return WriteFailure{cause, {}, {}}; }
inline WriteFailure write_held(std::string code) { return WriteFailure{WriteFailureCause::Held, std::move(code), {}}; }
inline WriteFailure write_outbox_failure(OutboxError error) {
  return WriteFailure{WriteFailureCause::Outbox, {}, std::move(error)};
}

/// The reference shown after the dialog's sentence: "session", "busy",
/// "storage", "too_large", "219910", the held entry's code, or the outbox
/// error's reference.
std::string write_failure_code(const WriteFailure& failure);

}  // namespace qim_app_shared::core::wellbeing
