/*
 * Converts between the text a field binding stores and the numbers and dates it stands for. The
 * two parsers trim Unicode space first, then read ASCII digits only and answer none rather than a
 * partial result. clamped_number builds on parse_whole_number, so its callers get a usable number
 * whatever the text holds.
 */
#include "vantrel_overlay/input_button/value_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "base/unicode_space.h"
#include "calendar_localization/locale_dates.h"

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
  static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Indexes the table with m - 1, so the month must already be within 1 to 12; parse_iso_date
  // tests that first in the same condition.
  return m == 2 && is_leap(y) ? 29 : kDays[static_cast<std::size_t>(m - 1)];
}

// Reads between `min_len` and `max_len` ASCII digits at `pos`.
std::optional<int> read_digits(std::string_view s, std::size_t& pos, std::size_t min_len, std::size_t max_len) {
  std::size_t end = pos;
  while (end < s.size() && end - pos < max_len && s[end] >= '0' && s[end] <= '9') ++end;
  // On failure `pos` stays where it was; it moves past the digits only when enough of them were
  // read.
  if (end - pos < min_len) return std::nullopt;
  int v = 0;
  std::from_chars(s.data() + pos, s.data() + end, v);
  pos = end;
  return v;
}

}  // namespace

bool is_blank(std::string_view text) { return qim::trim_unicode_space(text).empty(); }

std::optional<std::int32_t> parse_whole_number(std::string_view text) {
  text = qim::trim_unicode_space(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::int64_t v = 0;
  for (char c : text) {
    v = v * 10 + (c - '0');
    // Lets 2147483648 through because "-2147483648" is valid and the sign is applied later;
    // without a minus the range test below refuses it. Stopping here also keeps a very long digit
    // string from overflowing the 64-bit total.
    if (v > 2147483648LL) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > 2147483647LL || v < -2147483648LL) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

std::int32_t clamped_number(std::string_view text, std::int32_t a, std::int32_t b, std::int32_t fallback) {
  // The bounds may come in either order, but std::clamp needs the lower one first. The fallback is
  // clamped too: with bounds 10 and 1, unreadable text and a fallback of 50 give 10.
  const std::int32_t lo = std::min(a, b), hi = std::max(a, b);
  return std::clamp(parse_whole_number(text).value_or(fallback), lo, hi);
}

std::string ascii_digits(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c >= '0' && c <= '9') out.push_back(c);
  }
  return out;
}

std::optional<CivilDate> parse_iso_date(std::string_view text) {
  text = qim::trim_unicode_space(text);
  std::size_t pos = 0;
  // Exactly four digits: "20261-01-05" fails because the fifth digit stands where the dash must
  // be, while "2026-1-5" is accepted.
  const auto y = read_digits(text, pos, 4, 4);
  if (!y || pos >= text.size() || text[pos++] != '-') return std::nullopt;
  const auto m = read_digits(text, pos, 1, 2);
  if (!m || pos >= text.size() || text[pos++] != '-') return std::nullopt;
  const auto d = read_digits(text, pos, 1, 2);
  if (!d || pos != text.size()) return std::nullopt;
  if (*m < 1 || *m > 12 || *d < 1 || *d > days_in_month(*y, *m)) return std::nullopt;
  return CivilDate{*y, *m, *d};
}

std::string format_iso_date(const CivilDate& date) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
  return buf;
}

std::string format_short_date(const CivilDate& date, std::string_view locale) {
  date_pattern::DateTimeParts parts;
  parts.date = std::chrono::year{date.year} / std::chrono::month{static_cast<unsigned>(std::clamp(date.month, 1, 12))} /
               std::chrono::day{static_cast<unsigned>(date.day)};
  return calendar_localization::format_in_locale(locale, "ddMMMy", parts);
}

}  // namespace qim::vantrel_widgets::vantrel_input_button
