#pragma once
// The countries the telephone picker offers, with their calling codes, and
// how a stored number's digits map back to a country.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qim::vantrel_widgets::vantrel_input_button {

struct Country {
  std::string_view iso;           // ISO 3166-1 alpha-2
  std::string_view name;          // English
  std::string_view calling_code;  // without "+"
};

/// The fixed table in picker order.
std::span<const Country> countries();

/// The row of `iso`, or row 0 when it is not in the table.
std::size_t default_country_index(std::string_view iso);

/// The row whose calling code is the longest prefix of `digits`; for a code that
/// several rows share, the default country when it is one of them, else the
/// country most numbers with that code belong to. The default row when none matches.
std::size_t country_for_digits(std::string_view digits, std::string_view default_iso);

/// "+", the calling code and the national digits. Leading zeros are dropped
/// except where the national number keeps them; none when no digit that
/// matters is left.
std::optional<std::string> international_number(const Country& country, std::string_view national_digits);

}  // namespace qim::vantrel_widgets::vantrel_input_button
