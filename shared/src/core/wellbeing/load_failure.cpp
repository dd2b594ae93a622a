/*
 * Turns a LoadFailure into the reference text to show and into the decision whether to try again,
 * reading the response code just for refusals.
 */
#include "core/wellbeing/load_failure.h"

#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::core::wellbeing {

std::string load_failure_code(const LoadFailure& failure) {
  switch (failure.cause) {
    case LoadFailureCause::Connection: return "connection";
    case LoadFailureCause::Unbuildable: return kUnusableReplyCode;
    case LoadFailureCause::Refused: return failure.response_code;
  }
  return failure.response_code;
}

bool is_retryable_load_failure(const LoadFailure& failure) {
  switch (failure.cause) {
    case LoadFailureCause::Connection: return true;
    case LoadFailureCause::Unbuildable: return false;
    case LoadFailureCause::Refused: {
      const std::string& code = failure.response_code;
      // Codes are compared as whole texts; a refusal with another code, or an empty one, is final.
      return code == "210138" || code == "210183" || code == "219907";
    }
  }
  return false;
}

}  // namespace qim_app_shared::core::wellbeing
