/*
 * Turns a whole text into a 64-bit integer or a fixed error message; both public readers share one
 * digit loop and differ in result type and in accepting a leading plus.
 */
#include "core/civil_time/decimal_text.h"

#include <limits>

namespace qim_app_shared::core::civil_time {
namespace {

template <class T>
qim::Result<T> digits(std::string_view text, bool allow_plus) {
  if (text.empty()) return qim::fail("cannot parse integer from empty string");
  if (allow_plus && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty()) return qim::fail("invalid digit found in string");
  }
  T value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return qim::fail("invalid digit found in string");
    const T d = static_cast<T>(c - '0');
    // Tested before multiplying, so nothing wraps. For unsigned values, 1844674407370955161 may
    // still take a final 5, where the bound is that same number, but not a 6, which lowers the
    // bound by one.
    if (value > (std::numeric_limits<T>::max() - d) / 10) return qim::fail("number too large to fit in target type");
    value = value * 10 + d;
  }
  return value;
}

}  // namespace

qim::Result<std::uint64_t> parse_unsigned_decimal(std::string_view text) { return digits<std::uint64_t>(text, true); }

qim::Result<std::int64_t> parse_digit_run(std::string_view text) { return digits<std::int64_t>(text, false); }

}  // namespace qim_app_shared::core::civil_time
