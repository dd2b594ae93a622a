/*
 * Picks the writing dialog for whichever section the page state holds at the moment of the call.
 * The section is copied under the page mutex, and the switch then works on that copy with the lock
 * already released. Habits takes two steps, since its preset dialog can hand over to the custom
 * one.
 */
#include "pages/wellbeing/new_entry/new_entry.h"

#include <mutex>

#include <date/tz.h>

#include "pages/wellbeing/affirmation_dialog/affirmation_dialog.h"
#include "pages/wellbeing/create_dialog/create_dialog.h"
#include "pages/wellbeing/preset_dialog/preset_dialog.h"
#include "pages/wellbeing/reflection_dialog/reflection_dialog.h"

namespace qim_app_shared::pages::wellbeing {

void open_wellbeing_new_dialog(const qim::vantrel_overlay::dialog::OverlayHandle& overlay,
                               const core::wellbeing::WellbeingPageHandles& handles,
                               const date::time_zone* display_zone_ref) {
  std::optional<std::string> display_zone;
  // A null zone stays an empty optional; otherwise the name is copied, so the dialogs depend on no
  // pointer.
  if (display_zone_ref) display_zone = std::string(display_zone_ref->name());
  auto section = core::wellbeing::WellbeingSection::Habits;
  {
    std::lock_guard lock(handles.state->mutex);
    section = handles.state->state.section;
  }
  switch (section) {
    case core::wellbeing::WellbeingSection::Journal:
      open_reflection_dialog(overlay, handles, std::nullopt, std::move(display_zone));
      return;
    case core::wellbeing::WellbeingSection::Affirmations:
      open_affirmation_dialog(overlay, handles, std::nullopt);
      return;
    case core::wellbeing::WellbeingSection::Habits:
      open_preset_habit_dialog(overlay, handles, std::move(display_zone), [](PresetDialogState& preset) {
        // The custom habit dialog takes the preset dialog's place, on the
        // next frame rather than inside the tap.
        namespace rt = qim::vantrel_overlay::runtime;
        // The posted closure runs later, so it captures the id, handles and zone by value and
        // keeps no reference to `preset`.
        rt::overlay_post_completion(preset.overlay, [id = preset.dialog_id, handles = preset.handles,
                                                     zone = preset.opener_zone](rt::OverlayHandle& h) {
          if (id) rt::overlay_close(h, *id);
          open_create_habit_dialog(h, handles, zone);
        });
      });
      return;
  }
}

}  // namespace qim_app_shared::pages::wellbeing
