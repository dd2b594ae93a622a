/*
 * Maps a write failure to the short reference shown to the user, taking the journal's or the
 * outbox's own code where the cause has one.
 */
#include "core/wellbeing/write_failure.h"

#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::core::wellbeing {

std::string write_failure_code(const WriteFailure& failure) {
  switch (failure.cause) {
    case WriteFailureCause::Session: return "session";
    case WriteFailureCause::Busy: return "busy";
    case WriteFailureCause::Storage: return "storage";
    case WriteFailureCause::TooLarge: return "too_large";
    case WriteFailureCause::Unbuildable: return kUnusableReplyCode;
    case WriteFailureCause::Held: return failure.response_code;
    case WriteFailureCause::Outbox: return outbox_error_code(failure.outbox);
  }
  // Reached only if cause holds a value outside the enumerators, since each case returns.
  return failure.response_code;
}

}  // namespace qim_app_shared::core::wellbeing
