#include "core/kdCore/sign_in_failure.h"

#include <cstdio>

#include "core/kdCore/sign_in_operation.h"
#include "core/kdSockets/failure_cause.h"
#include "core/kdSockets/refused_data_folder.h"
#include "core/kdSockets/replies.h"
#include "core/kdSockets/screen_error.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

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
  } else {
    failure.device_storage = !error.cause.empty() && kd_sockets::failure_cause(error.cause) == kd_sockets::FailureCause::Storage;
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
  // The spacing of code requests is the program's own rule, told whole from
  // the table: read by its words for a cause, its "spam folder" would tell
  // the user that the device's storage failed.
  if (failure.cause == SignInCause::ResendTooSoon) return languages::ui_text(texts::program::another_code_can_be);
  return failure.message;
}

std::string unsaved_record_words(const qim::Error& error) {
  if (!error.cause.empty() && kd_sockets::failure_cause(error.cause) == kd_sockets::FailureCause::Storage) {
    if (auto refused = kd_sockets::refused_data_folder_text(languages::frame_language())) return *refused;
  }
  return error.message;
}

std::string sign_in_failure_text(const SignInFailure& failure) {
  // A record the sign-in could not keep in a data folder the program will
  // not use: a retry cannot help, the folder must be mended.
  if (failure.device_storage) {
    if (auto refused = kd_sockets::refused_data_folder_text(languages::frame_language())) return *refused;
  }
  // The other causes' words are the program's own English ones (or, for a
  // refusal without a code, the service's); screen_error_text shows them
  // where they may stand and the table's sentence of their cause elsewhere.
  return kd_sockets::screen_error_text(sign_in_failure_words(failure));
}

}  // namespace qim_app_shared::core::kd_core
