#include "pages/wellbeing/page_sections/section_choice.h"

#include <mutex>

#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::pages::wellbeing {

bool select_wellbeing_section(core::wellbeing::WellbeingControllerCell& cell, core::wellbeing::WellbeingSection chosen) {
  const auto section = static_cast<std::uint8_t>(chosen);
  {
    std::lock_guard lock(cell.mutex);
    auto& s = cell.state;
    if (s.section == section) return false;
    s.section = section;
    if (section == 0) {
      s.windows_planned = false;
      core::wellbeing::run_window_planner(s);
    } else if (section == 1 && !s.journal.loaded) {
      s.journal.dirty = true;
    } else if (section == 2 && !s.affirmations.view) {
      s.affirmations.affirmations_dirty = true;
    }
    ++s.revision;
  }
  core::kd_sockets::wake_ui();
  return true;
}

}  // namespace qim_app_shared::pages::wellbeing
