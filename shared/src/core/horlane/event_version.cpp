/*
 * Reads the sign and the digits apart, then adds one; text that cannot be read leaves the value at
 * 0, so "" and "7a" both give "1".
 */
#include "core/horlane/event_version.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace qim_app_shared::core::horlane {

std::string next_event_version_text(std::string_view version) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::string_view digits = version;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  std::int64_t value = 0;
  std::uint64_t magnitude = 0;
  const bool digits_only = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (digits_only) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (error == std::errc() && end == digits.data() + digits.size()) {
      if (!negative && magnitude <= kMax) value = static_cast<std::int64_t>(magnitude);
      // The lowest int64 has magnitude kMax + 1, one more than the highest; subtracting in
      // unsigned wraps, where negating it as signed would overflow.
      if (negative && magnitude <= kMax + 1) value = static_cast<std::int64_t>(0 - magnitude);
    }
  }
  // One more would overflow, so the highest version stays as it is.
  if (value == std::numeric_limits<std::int64_t>::max()) return std::to_string(value);
  return std::to_string(value + 1);
}

}  // namespace qim_app_shared::core::horlane
