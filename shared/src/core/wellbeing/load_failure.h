#pragma once
// Why a wellbeing read did not go through: no answer came, the read could
// not be made into a request, or the service refused it with its response
// code. The page shows the failure's reference after its sentence.

#include <cstdint>
#include <string>

namespace qim_app_shared::core::wellbeing {

enum class LoadFailureCause : std::uint8_t {
  /// No answer (or no worker to ask): the read is tried again.
  Connection,
  /// The read could not be made into a request.
  Unbuildable,
  /// The service refused; its code says why.
  Refused,
};

struct LoadFailure {
  LoadFailureCause cause = LoadFailureCause::Connection;
  /// The service's response code, for Refused only, as it came.
  std::string response_code;
  bool operator==(const LoadFailure&) const = default;
};

inline LoadFailure load_refusal(std::string code) { return LoadFailure{LoadFailureCause::Refused, std::move(code)}; }

/// The reference shown after the page's sentence: "connection", "219910"
/// for a read that could not be built, or the refusal's code.
std::string load_failure_code(const LoadFailure& failure);

/// True for the failures after which a read is tried again: no answer, or
/// the service's codes for a busy or not yet ready service.
bool is_retryable_load_failure(const LoadFailure& failure);

}  // namespace qim_app_shared::core::wellbeing
