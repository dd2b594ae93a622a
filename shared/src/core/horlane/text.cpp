#include "core/horlane/text.h"

#include "base/unicode_space.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::horlane {

bool is_blank(std::string_view s) { return qim::trim_unicode_space(s).empty(); }

std::string ascii_lower(std::string_view s) { return kd_sockets::ascii_lower(s); }

bool equals_ignore_ascii_case(std::string_view a, std::string_view b) {
  return kd_sockets::equals_ignore_ascii_case(a, b);
}

const std::string& text_at(const Texts& texts, std::size_t i) {
  static const std::string empty;
  return i < texts.size() ? texts[i] : empty;
}

UnsignedRead read_unsigned_detailed(std::string_view s, std::uint64_t max) {
  UnsignedRead out;
  if (s.empty()) {
    out.error = IntegerErrorKind::Empty;
    return out;
  }
  if (s.front() == '+') {
    s.remove_prefix(1);
    if (s.empty()) {
      out.error = IntegerErrorKind::InvalidDigit;
      return out;
    }
  }
  std::uint64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') {
      out.error = IntegerErrorKind::InvalidDigit;
      return out;
    }
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (value > (max - digit) / 10) {
      out.error = IntegerErrorKind::PosOverflow;
      return out;
    }
    value = value * 10 + digit;
  }
  out.value = value;
  return out;
}

std::optional<std::uint64_t> read_unsigned(std::string_view s, std::uint64_t max) {
  return read_unsigned_detailed(s, max).value;
}

std::optional<std::int64_t> read_signed(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // The magnitude of INT64_MIN is one more than INT64_MAX.
  const std::uint64_t limit =
      negative ? static_cast<std::uint64_t>(INT64_MAX) + 1 : static_cast<std::uint64_t>(INT64_MAX);
  auto magnitude = read_unsigned_detailed(s, limit);
  if (!magnitude.value || (!s.empty() && s.front() == '+')) return std::nullopt;
  if (negative) {
    return *magnitude.value == limit ? INT64_MIN : -static_cast<std::int64_t>(*magnitude.value);
  }
  return static_cast<std::int64_t>(*magnitude.value);
}

std::string_view integer_error_text(IntegerErrorKind kind) {
  switch (kind) {
    case IntegerErrorKind::Empty:
      return "cannot parse integer from empty string";
    case IntegerErrorKind::InvalidDigit:
      return "invalid digit found in string";
    case IntegerErrorKind::PosOverflow:
      return "number too large to fit in target type";
  }
  return "invalid digit found in string";
}

std::string decimal(std::int64_t v) { return std::to_string(v); }
std::string decimal(std::uint64_t v) { return std::to_string(v); }

}  // namespace qim_app_shared::core::horlane
