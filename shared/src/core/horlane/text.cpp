#include "core/horlane/text.h"

#include "base/utf8.h"

namespace qim_app_shared::core::horlane {
namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Length in bytes of the white space that ends `s` (walks back over
// continuation bytes to find each character's start).
std::size_t trailing_space_bytes(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0) {
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    std::size_t pos = start;
    auto c = qim::utf8::decode(s.substr(0, end), pos);
    if (!c || pos != end || !is_white_space(*c)) break;
    end = start;
  }
  return s.size() - end;
}

}  // namespace

std::string_view trim(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t next = pos;
    auto c = qim::utf8::decode(s, next);
    if (!c || !is_white_space(*c)) break;
    pos = next;
  }
  s.remove_prefix(pos);
  s.remove_suffix(trailing_space_bytes(s));
  return s;
}

bool is_blank(std::string_view s) { return trim(s).empty(); }

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool equals_ignore_ascii_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ascii_lower(a) == ascii_lower(b);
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
