#pragma once
// How the wellbeing section shows a day: as the calendar's date fields write
// it in the UI language (weekday, day, month, year), never as "%Y-%m-%d".

#include <string>
#include <string_view>

#include "languages/language.h"

namespace qim_app_shared::pages::wellbeing {

/// The "%Y-%m-%d" day `iso` in `language`; a text that is no such day is
/// shown as it stands.
std::string wellbeing_date_label(languages::Language language, std::string_view iso);

}  // namespace qim_app_shared::pages::wellbeing
