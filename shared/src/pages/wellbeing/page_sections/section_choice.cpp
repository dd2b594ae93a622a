/*
 * Stores the chosen section and marks what it lacks as wanted, all under the cell's mutex, then
 * wakes the UI after the lock is released.
 */
#include "pages/wellbeing/page_sections/section_choice.h"

#include <mutex>

#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::pages::wellbeing {

bool select_wellbeing_section(core::wellbeing::WellbeingControllerCell& cell, core::wellbeing::WellbeingSection chosen) {
  using core::wellbeing::WellbeingSection;
  {
    std::lock_guard lock(cell.mutex);
    auto& s = cell.state;
    if (s.section == chosen) return false;
    s.section = chosen;
    switch (chosen) {
      case WellbeingSection::Habits:
        s.windows_planned = false;
        core::wellbeing::run_window_planner(s);
        break;
      case WellbeingSection::Journal:
        // A section already loaded keeps its data, so switching back and forth does not mark it
        // again.
        if (!s.journal.loaded) s.journal.dirty = true;
        break;
      case WellbeingSection::Affirmations:
        if (!s.affirmations.view) s.affirmations.affirmations_dirty = true;
        break;
    }
    // Raised only for a real change; the early return leaves the revision alone.
    ++s.revision;
  }
  core::kd_sockets::wake_ui();
  return true;
}

}  // namespace qim_app_shared::pages::wellbeing
