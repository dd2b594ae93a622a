#pragma once
// The fixed texts of an input button's captions and pickers, in one language.

#include <cstdint>
#include <string_view>

#include "calendar_localization/calendar_text_set.h"

namespace qim::vantrel_widgets::vantrel_input_button {

struct InputButtonTexts {
  calendar_localization::CalendarTextSet calendar = calendar_localization::kEnglishCalendarTexts;
  std::string_view cancel = "Cancel";
  std::string_view set = "Set";
  std::string_view close = "Close";
  std::string_view search = "Search";
  std::string_view select_option = "Select Option";
  std::string_view value = "Value";
  std::string_view telephone = "Telephone";
  std::string_view telephone_number = "Telephone number";
  std::string_view country_code = "Country / calling code";
  std::string_view colour = "Colour";
  std::string_view date_time = "Date/Time";

  /// The English texts a new button starts with.
  static InputButtonTexts english();
  /// All texts in the language the user's settings name now, from the
  /// installed text source; English when none is installed.
  static InputButtonTexts for_ui_language();
};

}  // namespace qim::vantrel_widgets::vantrel_input_button
