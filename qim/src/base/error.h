#pragma once
// Errors as values: what the world can cause (disk, network, server, input)
// comes back as an Error inside a Result; broken invariants are asserts.

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <tl/expected.hpp>

namespace qim {

/// A kind of failure that the layer making it names for the layers above, so
/// they tell it apart by value instead of reading its words. Each kind is one
/// object, defined once by the layer that owns it; errors hold
/// its address, so kinds named by different layers never clash.
struct ErrorKind {
  /// For the log and test output only.
  const char* name;
};

struct Error {
  /// The complete sentence the user reads ("Session is no longer valid.").
  std::string message;
  /// The service's six-digit code, for backend failures only.
  std::optional<std::uint32_t> code;
  /// Detail for the log, never shown to the user (may be empty).
  std::string cause;
  /// What kind of failure it is, when the layer that made it names one.
  const ErrorKind* kind = nullptr;

  Error() = default;
  explicit Error(std::string message_, std::optional<std::uint32_t> code_ = std::nullopt,
                 std::string cause_ = {})
      : message(std::move(message_)), code(code_), cause(std::move(cause_)) {}

  bool operator==(const Error&) const = default;

  bool is(const ErrorKind& k) const { return kind == &k; }
};

/// A value or the Error that stopped it. A class rather than an alias of
/// tl::expected so that the type itself is [[nodiscard]]: a dropped failure is
/// a build error, and code that means to drop one says so with ignore_result.
template <class T>
class [[nodiscard]] Result : public tl::expected<T, Error> {
 public:
  using Base = tl::expected<T, Error>;
  using Base::Base;

  Result() = default;
  /// What map/and_then on a Result give back, and plain tl::expected values.
  Result(Base base) : Base(std::move(base)) {}

  /// Compares as tl::expected does. Without this the base's `expected == U`
  /// overload would take a Result on the right as a plain value, and two equal
  /// errors would compare unequal.
  friend constexpr bool operator==(const Result& lhs, const Base& rhs) {
    return static_cast<const Base&>(lhs) == rhs;
  }
  template <class U>
  friend constexpr bool operator==(const Result& lhs, const U& rhs) {
    if constexpr (requires { typename U::value_type; typename U::error_type; }) {
      if constexpr (std::is_base_of_v<tl::expected<typename U::value_type, typename U::error_type>, U>) {
        return static_cast<const Base&>(lhs) ==
               static_cast<const tl::expected<typename U::value_type, typename U::error_type>&>(rhs);
      } else {
        return static_cast<const Base&>(lhs) == rhs;
      }
    } else {
      return static_cast<const Base&>(lhs) == rhs;
    }
  }
};

/// Drops a Result on purpose. Every caller says beside it why the failure
/// needs no handling there (already reported, best effort, nothing to undo).
template <class T>
constexpr void ignore_result(const Result<T>&) {}

/// Shorthand for returning a failure: `return fail("Could not save the file.");`
inline tl::unexpected<Error> fail(std::string message,
                                  std::optional<std::uint32_t> code = std::nullopt,
                                  std::string cause = {}) {
  return tl::unexpected<Error>(Error(std::move(message), code, std::move(cause)));
}

/// A failure of a named kind: `return fail(kStaleOperation, "…");`.
inline tl::unexpected<Error> fail(const ErrorKind& kind, std::string message) {
  Error error(std::move(message));
  error.kind = &kind;
  return tl::unexpected<Error>(std::move(error));
}

}  // namespace qim

// tl::expected's and_then insists that the function returns a tl::expected;
// a Result is one.
template <class T>
struct tl::detail::is_expected_impl<qim::Result<T>> : std::true_type {};
