#pragma once
// What the date and telephone pickers start from and what their Set writes,
// apart from the dialogs that show them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "vantrel_overlay/input_button/value_text.h"

namespace qim::vantrel_widgets::vantrel_input_button {

/// The bound date when it reads strictly, else `today`.
CivilDate date_picker_start(std::string_view bound_text, const CivilDate& today);

struct TelephoneStart {
  std::size_t country = 0;  // row of the country table
  std::string national;     // digits only
};
/// The country and national digits the telephone picker opens with.
TelephoneStart telephone_picker_start(std::string_view bound_text, std::string_view default_iso);

struct TelephoneValue {
  std::string number;        // "+", calling code and digits
  std::string_view country;  // ISO code
  std::string calling_code;  // "+" and the code
  std::string national;      // the digits after the code
};
/// The value Set writes for a country row and the typed number; none when no digit is left.
std::optional<TelephoneValue> telephone_picker_value(std::size_t country, std::string_view typed);

}  // namespace qim::vantrel_widgets::vantrel_input_button
