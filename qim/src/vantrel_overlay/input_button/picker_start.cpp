#include "vantrel_overlay/input_button/picker_start.h"

#include "base/unicode_space.h"
#include "vantrel_overlay/input_button/country_table.h"

namespace qim::vantrel_widgets::vantrel_input_button {

CivilDate date_picker_start(std::string_view bound_text, const CivilDate& today) {
  return parse_iso_date(bound_text).value_or(today);
}

TelephoneStart telephone_picker_start(std::string_view bound_text, std::string_view default_iso) {
  std::string_view text = qim::trim_unicode_space(bound_text);
  while (text.starts_with('+')) text.remove_prefix(1);
  const std::string digits = ascii_digits(text);
  TelephoneStart start;
  start.country = country_for_digits(digits, default_iso);
  const std::string_view code = countries()[start.country].calling_code;
  start.national = std::string_view(digits).starts_with(code) ? digits.substr(code.size()) : digits;
  return start;
}

std::optional<TelephoneValue> telephone_picker_value(std::size_t country, std::string_view typed) {
  const Country& row = countries()[country < countries().size() ? country : 0];
  auto number = international_number(row, ascii_digits(typed));
  if (!number) return std::nullopt;
  TelephoneValue v;
  v.calling_code = "+" + std::string(row.calling_code);
  v.national = number->substr(v.calling_code.size());
  v.number = std::move(*number);
  v.country = row.iso;
  return v;
}

}  // namespace qim::vantrel_widgets::vantrel_input_button
