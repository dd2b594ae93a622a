#pragma once
// Errors as values: what the world can cause (disk, network, server, input)
// comes back as an Error inside a Result; broken invariants are asserts.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <tl/expected.hpp>

namespace qim {

struct Error {
  /// The complete sentence the user reads ("Session is no longer valid.").
  std::string message;
  /// The service's six-digit code, for backend failures only.
  std::optional<std::uint32_t> code;
  /// Detail for the log, never shown to the user (may be empty).
  std::string cause;

  Error() = default;
  explicit Error(std::string message_, std::optional<std::uint32_t> code_ = std::nullopt,
                 std::string cause_ = {})
      : message(std::move(message_)), code(code_), cause(std::move(cause_)) {}

  bool operator==(const Error&) const = default;
};

template <class T>
using Result = tl::expected<T, Error>;

/// Shorthand for returning a failure: `return fail("Could not save the file.");`
inline tl::unexpected<Error> fail(std::string message,
                                  std::optional<std::uint32_t> code = std::nullopt,
                                  std::string cause = {}) {
  return tl::unexpected<Error>(Error(std::move(message), code, std::move(cause)));
}

}  // namespace qim
