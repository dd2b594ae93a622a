#pragma once
// The fixed texts of an input button's captions and pickers, in one language.

#include <cstdint>
#include <string_view>

#include "languages/calendar_texts.h"

namespace qim::vantrel_widgets::vantrel_input_button {

struct InputButtonTexts {
  qim_app_shared::languages::CalendarTextSet calendar;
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
  /// All texts in `language` (an index of the UI text table).
  static InputButtonTexts for_language(std::uint8_t language);
};

}  // namespace qim::vantrel_widgets::vantrel_input_button
