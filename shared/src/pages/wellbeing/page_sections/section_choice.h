#pragma once
// Switching the wellbeing page between its habits, journal and affirmation
// sections: the newly shown section's data is asked for when it is not
// loaded yet; choosing the section already shown changes nothing.

#include <cstdint>

#include "core/wellbeing/controller_state.h"
#include "core/wellbeing_choice/wellbeing_choice.h"

namespace qim_app_shared::pages::wellbeing {

/// True when the section changed (the page is then redrawn).
bool select_wellbeing_section(core::wellbeing::WellbeingControllerCell& cell, core::wellbeing::WellbeingSection chosen);

}  // namespace qim_app_shared::pages::wellbeing
