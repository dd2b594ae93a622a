#pragma once
// The texts the framework's calendar and date widgets show, for one language.

#include <cstdint>

#include "calendar_localization/calendar_text_set.h"
#include "languages/language.h"

namespace qim_app_shared::languages {

using qim::calendar_localization::CalendarTextSet;

/// Section 11 of the text table (and "New" and "Cancel" of section 1) in `language`.
CalendarTextSet calendar_texts_load(Language language);

}  // namespace qim_app_shared::languages
