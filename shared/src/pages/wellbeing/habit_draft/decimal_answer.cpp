/*
 * Turns a decimal text into a whole number of millionths, refusing whatever breaks the digit
 * limits before any arithmetic is done.
 */
#include "pages/wellbeing/habit_draft/decimal_answer.h"

#include "base/unicode_space.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

bool all_digits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

__int128 digits_value(std::string_view s) {
  __int128 v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

std::optional<__int128> parse_decimal_answer(std::string_view text) {
  std::string_view s = qim::trim_unicode_space(text);
  bool negative = false;
  if (!s.empty() && s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  std::string_view whole = s;
  std::string_view fraction;
  bool has_point = false;
  if (auto point = s.find('.'); point != std::string_view::npos) {
    has_point = true;
    whole = s.substr(0, point);
    fraction = s.substr(point + 1);
  }
  // These limits must precede digits_value, which checks neither characters nor overflow. At most
  // 24 digits result, well within 128 bits.
  if (whole.empty() || whole.size() > 18 || !all_digits(whole)) return std::nullopt;
  if (fraction.size() > 6 || !all_digits(fraction) || (has_point && fraction.empty())) return std::nullopt;
  __int128 scale = 1;
  // Pads the fraction to six places: "12.5" has one digit, so scale is 100000 and the value is
  // 12000000 + 500000.
  for (std::size_t i = fraction.size(); i < 6; ++i) scale *= 10;
  __int128 value = digits_value(whole) * 1'000'000 + digits_value(fraction) * scale;
  return negative ? -value : value;
}

}  // namespace qim_app_shared::pages::wellbeing
