#pragma once
// Reading and writing the texts that input buttons keep in their bindings:
// blank tests, whole numbers, dates and the digits of telephone numbers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qim::vantrel_widgets::vantrel_input_button {

bool is_blank(std::string_view text);

/// A trimmed, optionally signed ASCII decimal that fits 32 bits; none otherwise.
std::optional<std::int32_t> parse_whole_number(std::string_view text);
/// The parsed value, or `fallback` when it does not parse, clamped into the ordered bounds.
std::int32_t clamped_number(std::string_view text, std::int32_t a, std::int32_t b, std::int32_t fallback);

/// The ASCII digits of `text`, in order; everything else (other scripts' digits too) is dropped.
std::string ascii_digits(std::string_view text);

struct CivilDate {
  int year = 0, month = 0, day = 0;
  bool operator==(const CivilDate&) const = default;
};

/// Strict "%Y-%m-%d" after trimming: four-digit year, month and day of one or two
/// digits, and a day that exists in that month.
std::optional<CivilDate> parse_iso_date(std::string_view text);
/// "%Y-%m-%d", zero padded.
std::string format_iso_date(const CivilDate& date);
/// Two-digit day, short month and year as `locale` (an ICU id) writes them:
/// "05 Jan 2026", "05.01.2026".
std::string format_short_date(const CivilDate& date, std::string_view locale);

}  // namespace qim::vantrel_widgets::vantrel_input_button
