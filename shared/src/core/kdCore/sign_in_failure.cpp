#include "core/kdCore/sign_in_failure.h"

#include <cstdio>

#include "core/kdCore/sign_in_operation.h"
#include "core/kdSockets/replies.h"
#include "core/kdSockets/screen_error.h"
#include "languages/ui_text.h"

namespace qim_app_shared::core::kd_core {

const qim::ErrorKind kAccountLimitKind{"account limit reached"};
const qim::ErrorKind kNoReasonGivenKind{"refused without a reason"};

SignInFailure sign_in_failure(const qim::Error& error) {
  SignInFailure failure{SignInCause::Other, std::nullopt, error.message, 0};
  if (error.code) {
    failure.cause = SignInCause::Refused;
    failure.code = error.code;
  } else if (error.is(kSignInChangedKind)) {
    failure.cause = SignInCause::Superseded;
  } else if (error.is(kd_sockets::kUpdateRequiredKind)) {
    failure.cause = SignInCause::UpdateRequired;
  } else if (error.is(kAccountLimitKind)) {
    failure.cause = SignInCause::AccountLimitReached;
  } else if (error.is(kNoReasonGivenKind)) {
    failure.cause = SignInCause::Refused;
  }
  return failure;
}

std::string sign_in_failure_words(const SignInFailure& failure) {
  if (failure.code && *failure.code <= 999999) {
    char code[8];
    std::snprintf(code, sizeof code, "%06u", static_cast<unsigned>(*failure.code));
    return kd_sockets::response_code_text(code);
  }
  if (failure.step_text) return languages::ui_text(*failure.step_text);
  return failure.message;
}

std::string sign_in_failure_text(const SignInFailure& failure) {
  // The other causes' words are the program's own English ones (or, for a
  // refusal without a code, the service's); screen_error_text shows them
  // where they may stand and the table's sentence of their cause elsewhere.
  return kd_sockets::screen_error_text(sign_in_failure_words(failure));
}

}  // namespace qim_app_shared::core::kd_core
