#include "core/kdCore/sign_in_failure.h"

#include <cstdio>
#include <string_view>

#include "core/kdCore/sign_in_operation.h"
#include "core/kdSockets/screen_error.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::kd_core {
namespace {

// What kd_sockets::update_required_text makes of an identity reply that asks
// for a newer app, followed by the version it asks for.
constexpr std::string_view kUpdateMarker = "APP_UPDATE_REQUIRED:";
// The identity service's own message when it accepts no more new accounts.
constexpr std::string_view kAccountLimitReply = "total system users exceeded";

}  // namespace

SignInFailure sign_in_failure(const qim::Error& error) {
  SignInFailure failure{SignInCause::Other, std::nullopt, error.message, 0};
  if (error.code) {
    failure.cause = SignInCause::Refused;
    failure.code = error.code;
  } else if (error.message == kSignInChanged) {
    failure.cause = SignInCause::Superseded;
  } else if (std::string_view(error.message).substr(0, kUpdateMarker.size()) == kUpdateMarker) {
    failure.cause = SignInCause::UpdateRequired;
  } else if (kd_sockets::equals_ignore_ascii_case(kd_sockets::trim_unicode(error.message), kAccountLimitReply)) {
    failure.cause = SignInCause::AccountLimitReached;
  }
  return failure;
}

std::string sign_in_failure_text(const SignInFailure& failure) {
  if (failure.code && *failure.code <= 999999) {
    char code[8];
    std::snprintf(code, sizeof code, "%06u", static_cast<unsigned>(*failure.code));
    return kd_sockets::screen_error_text(kd_sockets::response_code_text(code));
  }
  // The other causes' words are the program's own English ones (or, for a
  // refusal without a code, the service's); screen_error_text shows them
  // where they may stand and the table's sentence of their cause elsewhere.
  return kd_sockets::screen_error_text(failure.message);
}

}  // namespace qim_app_shared::core::kd_core
