#pragma once
// The ids of the wellbeing page's rows. A tap hands the id back, so these
// are the whole contract between the rows and the page's actions. Habits
// and affirmation texts are numbered when first listed and never collide
// with the fixed ids or with a journal day (top bit set).

#include <cstdint>
#include <optional>
#include <string>

#include "core/wellbeing_choice/wellbeing_choice.h"

namespace qim_app_shared::pages::wellbeing {

inline constexpr std::int64_t kStatusRowId = 0;
inline constexpr std::int64_t kHabitsHeaderRowId = -2;
inline constexpr std::int64_t kSelectionRowId = std::int64_t{1} << 62;
inline constexpr std::int64_t kAutomationRowId = (std::int64_t{1} << 62) + 1;
/// A row past the lists: no action takes it.
inline constexpr std::int64_t kNoRowId = -1;

using core::wellbeing::WellbeingSection;

/// The journal row of a "%Y-%m-%d" date: the top bit and the date's day
/// number (0001-01-01 is day 1); 0 for a text that is not a date.
std::int64_t journal_row_id(const std::string& date);
/// The date of a journal row id; none unless the top bit is set, bits 31 to
/// 62 are clear and the day number is a date.
std::optional<std::string> journal_row_date(std::int64_t row_id);

}  // namespace qim_app_shared::pages::wellbeing
