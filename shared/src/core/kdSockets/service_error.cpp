#include "core/kdSockets/service_error.h"

#include <cstdio>

#include "core/kdSockets/screen_error.h"

namespace qim_app_shared::core::kd_sockets {

ServiceError service_error(const qim::Error& error) {
  std::string detail = error.message;
  if (!error.cause.empty()) detail += ": " + error.cause;
  if (error.code) return ServiceError{FailureCause::Refused, error.code, std::move(detail)};
  const FailureCause cause = failure_cause(detail);
  return ServiceError{cause, std::nullopt, std::move(detail)};
}

std::string service_error_text(const ServiceError& error) {
  if (error.code && *error.code <= 999999) {
    char code[8];
    std::snprintf(code, sizeof code, "%06u", static_cast<unsigned>(*error.code));
    return response_code_text(code);
  }
  return failure_cause_text(error.cause);
}

}  // namespace qim_app_shared::core::kd_sockets
