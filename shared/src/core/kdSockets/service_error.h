#pragma once
// How a typed service operation fails: the cause, and the service's response
// code when it answered with one. The operation keeps its own words for the
// log; the page that started it puts the failure in the user's language on
// its own thread (service_error_text), so no operation's name, address or
// reply slot reaches a sentence.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "base/error.h"
#include "core/kdSockets/failure_cause.h"
#include "core/kdSockets/robj.h"
#include "languages/text_id.h"

namespace qim_app_shared::core::kd_sockets {

struct ServiceError {
  FailureCause cause = FailureCause::Unknown;
  /// The six-digit code of a refusal; its message says more than the cause.
  std::optional<std::uint32_t> code;
  /// For the log only.
  std::string detail;

  bool operator==(const ServiceError&) const = default;
};

/// A typed operation's data or why it failed. A class so that a dropped
/// failure is a build error, as with qim::Result.
template <class T>
class [[nodiscard]] ServiceResult : public tl::expected<T, ServiceError> {
 public:
  using Base = tl::expected<T, ServiceError>;
  using Base::Base;
  ServiceResult(Base base) : Base(std::move(base)) {}
};

inline tl::unexpected<ServiceError> service_failure(FailureCause cause, std::string detail) {
  return tl::unexpected(ServiceError{cause, std::nullopt, std::move(detail)});
}

/// The failure of a call through a client: its response code when it has one
/// (a refusal), else the cause its words tell (failure_cause.h).
ServiceError service_error(const qim::Error& error);

/// A reply to `operation` that is not its success: a refusal (with its code
/// when it gives six digits), or an answer to another operation (invalid).
ServiceError service_refusal(const RObj& reply, std::string_view operation);

/// The sentence the user reads for `error`, in the UI language: the code's
/// message when the service gave one, else the cause's.
std::string service_error_text(const ServiceError& error);
/// The same, but `unknown` (a text id) when neither code nor cause says why.
std::string service_error_text(const ServiceError& error, languages::TextId unknown);

}  // namespace qim_app_shared::core::kd_sockets
