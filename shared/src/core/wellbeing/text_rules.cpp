/*
 * Accepts or refuses short text fields without throwing: a bool for the two shape checks, an empty
 * optional for the two number parsers. Both parsers strip a leading plus, run from_chars and
 * insist that it consumed the whole text.
 */
#include "core/wellbeing/text_rules.h"

#include <charconv>
#include <string>

#include "base/ymd_date.h"

namespace qim_app_shared::core::wellbeing {

bool is_canonical_date(std::string_view text) {
  auto d = qim::parse_ymd(text);
  // Formatting the parsed date back refuses any spelling the parser tolerates but would not write
  // itself.
  return d && qim::format_ymd(*d) == text;
}

bool is_response_code(std::string_view text) {
  if (text.size() != 6) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<std::int64_t> parse_integer_text(std::string_view text) {
  // from_chars refuses a plus sign, so it is stripped here; a minus stays so
  // the lowest value still fits.
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  // After a stripped plus a minus is not skipped, so "+-5" fails the digit check.
  const std::size_t first = !plus && !text.empty() && text.front() == '-' ? 1 : 0;
  if (text.size() == first) return std::nullopt;
  for (std::size_t i = first; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Digits alone can still overflow: 9223372036854775808 is refused here.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<double> parse_decimal_text(std::string_view text) {
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  // from_chars would accept the minus left over from "+-1.5".
  if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace qim_app_shared::core::wellbeing
