#pragma once
// The table's month and weekday names in calendar order, for code that picks
// one by a date's month or weekday.

#include <array>

#include "languages/text_id.h"
#include "texts/text_ids.h"

namespace qim_app_shared::languages {

/// January first.
inline constexpr std::array<TextId, 12> kMonthNames{
    texts::calendar::january,   texts::calendar::february, texts::calendar::march,    texts::calendar::april,
    texts::calendar::may,       texts::calendar::june,     texts::calendar::july,     texts::calendar::august,
    texts::calendar::september, texts::calendar::october,  texts::calendar::november, texts::calendar::december};

/// Monday first, as ISO counts weekdays.
inline constexpr std::array<TextId, 7> kWeekdayNames{
    texts::calendar::monday, texts::calendar::tuesday,  texts::calendar::wednesday, texts::calendar::thursday,
    texts::calendar::friday, texts::calendar::saturday, texts::calendar::sunday};
inline constexpr std::array<TextId, 7> kShortWeekdayNames{
    texts::calendar::mon, texts::calendar::tue, texts::calendar::wed, texts::calendar::thu,
    texts::calendar::fri, texts::calendar::sat, texts::calendar::sun};

}  // namespace qim_app_shared::languages
