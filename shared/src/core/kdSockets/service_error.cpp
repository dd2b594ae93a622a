/*
 * Turns a client's error or an unsuccessful reply into a ServiceError, and that into the sentence
 * the user reads. Both routes keep the full wording in detail, which the sentence functions leave
 * alone. A response code that fits six digits decides the sentence; otherwise the cause does.
 */
#include "core/kdSockets/service_error.h"

#include <cstdio>

#include "base/unicode_space.h"
#include "core/kdSockets/screen_error.h"
#include "core/kdSockets/text_util.h"
#include "languages/ui_text.h"

namespace qim_app_shared::core::kd_sockets {

ServiceError service_error(const qim::Error& error) {
  std::string detail = error.message;
  if (!error.cause.empty()) detail += ": " + error.cause;
  if (error.code) return ServiceError{FailureCause::Refused, error.code, std::move(detail)};
  const FailureCause cause = failure_cause(detail);
  return ServiceError{cause, std::nullopt, std::move(detail)};
}

ServiceError service_refusal(const RObj& reply, std::string_view operation) {
  std::string detail = std::string(operation) + " failed: " + reply.req + " " + reply.p1 + " " + reply.p2;
  // Tested before the code is looked at, so a "Fail" that answers another operation counts as
  // invalid data and its code is dropped.
  if (reply.req != operation) return ServiceError{FailureCause::InvalidData, std::nullopt, std::move(detail)};
  const std::string_view code = qim::trim_unicode_space(reply.p2);
  if (reply.p1 == "Fail" && code.size() == 6 && code.front() != '+') {
    if (auto value = parse_unsigned_decimal(code)) {
      return ServiceError{FailureCause::Refused, static_cast<std::uint32_t>(*value), std::move(detail)};
    }
  }
  return ServiceError{FailureCause::Unknown, std::nullopt, std::move(detail)};
}

std::string service_error_text(const ServiceError& error) {
  if (error.code && *error.code <= 999999) {
    char code[8];
    // Puts back leading zeros lost when the code became a number: "001234" is held as 1234 and
    // looked up as "001234" again.
    std::snprintf(code, sizeof code, "%06u", static_cast<unsigned>(*error.code));
    return response_code_text(code);
  }
  return failure_cause_text(error.cause);
}

std::string service_error_text(const ServiceError& error, languages::TextId unknown) {
  if (!error.code && error.cause == FailureCause::Unknown) return languages::ui_text(unknown);
  return service_error_text(error);
}

}  // namespace qim_app_shared::core::kd_sockets
