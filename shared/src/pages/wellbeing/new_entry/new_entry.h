#pragma once
// "New" on the wellbeing page opens the writing dialog of the section shown:
// the preset habits, the day's three good things, or the affirmations.

#include <optional>
#include <string>

#include "core/wellbeing/controller_state.h"

namespace date {
class time_zone;
}

#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::wellbeing {

/// Opens the section's dialog over `overlay`; `display_zone` is the
/// calendar's display zone, standing in for wellbeing settings never saved.
/// Nothing opens while wellbeing writes are held back.
void open_wellbeing_new_dialog(const qim::vantrel_overlay::dialog::OverlayHandle& overlay,
                               const core::wellbeing::WellbeingPageHandles& handles,
                               const date::time_zone* display_zone);

}  // namespace qim_app_shared::pages::wellbeing
