/*
 * Launches the task that loads an event's reminder definitions into the editor's load slot. The
 * result is not applied here; event_dialog_update takes it from the slot in a later frame.
 */
#include "pages/event_editor/event_dialog/reminder_load_start.h"

#include "languages/ui_text.h"
#include "core/horlane/client_state.h"
#include "core/horlane/reminder_definitions/kept_reminders.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {

namespace hl = core::horlane;

void start_reminder_definitions_load(const EventDialogContext& context) {
  ReminderEditState& s = *context.reminders;
  if (!s.event) return;
  SentEvent event = *s.event;
  auto session = hl::snapshot_calendar_session().value_or(hl::SessionCredentials{});
  // Clears what an earlier attempt left, so its error does not outlast a new start.
  s.load_error.reset();
  s.never_loaded_here = false;
  auto started = client_task::launch_task(
      context.reminders_load_slot, languages::ui_text(texts::event::loading_reminders),
      [event = std::move(event), session = std::move(session)]() -> ReminderLoadResult {
        namespace rd = hl::reminder_definitions;
        auto loaded = rd::load_or_kept_reminder_definitions(hl::horlane_client(session), event);
        if (!loaded) {
          // The flag beside the message tells reminders never kept on this device from other
          // failures.
          return tl::unexpected(ReminderLoadFailure{loaded.error().message, loaded.error().is(rd::kRemindersNeverKept)});
        }
        return std::move(*loaded);
      });
  if (!started) s.load_error = started.error().message;
}

}  // namespace qim_app_shared::pages::event_editor
