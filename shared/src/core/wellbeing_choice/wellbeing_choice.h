#pragma once
// What the user chooses on the wellbeing page: the section it shows and the
// span of days its habit cards cover. The shell's commands carry them, so
// they live apart from the wellbeing controller that acts on them.

#include <cstdint>

namespace qim_app_shared::core::wellbeing {

enum class WellbeingSection : std::uint8_t { Habits = 0, Journal = 1, Affirmations = 2 };

enum class WellbeingView : std::uint8_t { Today = 0, Week = 1, Month = 2 };

}  // namespace qim_app_shared::core::wellbeing
