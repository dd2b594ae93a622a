/*
 * Carries a save from the form's request to the calendar client and runs it off the UI thread.
 * event_save_of is the one mapping between the two shapes, and journal_event_write uses it too, so
 * a journaled write is built by the same rules as a sent one. launch_event_save_task then moves
 * the save and the store mutation into a task, whose result brings the mutation back if something
 * was saved.
 */
#include "pages/event_editor/event_save/event_save_task.h"

#include "core/horlane/event_version.h"

namespace qim_app_shared::pages::event_editor {

namespace es = core::horlane::event_save;

namespace {

// The event write a save makes first.
std::optional<es::EventWrite> event_write_of(const EventSaveRequest& r) {
  // "Reminders only" wins over the rest and means no event write.
  if (r.reminders_only) return std::nullopt;
  if (r.create) return *r.create;
  if (r.exception) return *r.exception;
  if (r.split) return *r.split;
  if (r.patch) return *r.patch;
  return std::nullopt;
}

}  // namespace

std::string next_version_text(std::string_view version) { return core::horlane::next_event_version_text(version); }

es::EventSave event_save_of(const EventSaveRequest& r) {
  const EventDraft& d = r.draft;
  es::EventSave save;
  save.session = r.session;
  save.edit_identity = d.client_event_uuid;
  save.calendar_id = d.calendar_id;
  save.write = event_write_of(r);
  save.reminders_only = r.reminders_only;
  save.reminders = r.reminders;
  save.unchanged_reminders = r.unchanged_reminders;
  save.save_reminders = r.save_reminders;
  save.can_manage_group = r.can_manage_group;
  save.repeat_rule = r.repeat_rule;
  save.journaled_request_id = r.journaled_request_id;
  save.recurring_series = d.recurring_series;
  save.frame_zone_changed = d.frame_zone != d.original_frame_zone;
  // Without an occurrence both fields keep the defaults of EventSave.
  if (d.occurrence) {
    save.occurrence_scope = d.occurrence->edit_scope;
    save.occurrence_in_doubt = d.occurrence->occurrence_flag;
  }
  return save;
}

std::optional<std::string> journal_event_write(const EventSaveRequest& request) {
  return es::journal_save_write(event_save_of(request));
}

qim::Result<void> launch_event_save_task(const std::shared_ptr<EventSaveSlot>& slot, std::string status,
                                         es::EventSave save, std::optional<MutationToken> mutation,
                                         RepeatRuleInputs repeat_inputs) {
  // The closure's own captures are const inside its body; going through shared pointers lets the
  // body move the save and the mutation out. The save is used up by that, so the closure is good
  // for one run.
  auto shared = std::make_shared<es::EventSave>(std::move(save));
  auto held = std::make_shared<std::optional<MutationToken>>(std::move(mutation));
  return client_task::launch_task(
      slot, std::move(status),
      [shared, held, repeat_inputs = std::move(repeat_inputs)]() -> client_task::TaskResult<FinishedEventSave> {
        FinishedEventSave finished{es::save_event_with_reminders(std::move(*shared)), std::nullopt, repeat_inputs};
        // Only a save that took something holds the store until the pages
        // applied it; one that saved nothing lets it go here.
        if (finished.result && !finished.result->refused) finished.mutation = std::move(*held);
        // Runs on success too, where it clears what the move left behind. After an error or a
        // refusal it releases the mutation here, not whenever the closure is destroyed.
        held->reset();
        return finished;
      });
}

}  // namespace qim_app_shared::pages::event_editor
