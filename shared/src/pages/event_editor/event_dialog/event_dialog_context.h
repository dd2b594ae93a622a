#pragma once
// The shared handles of one open event editor; its pages, callbacks and
// per-frame update hold copies. UI thread only, except the slots and the form.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "pages/event_editor/event_dialog/editor_context.h"
#include "pages/event_editor/event_form/event_draft.h"
#include "pages/event_editor/event_form/handoff_draft.h"
#include "pages/event_editor/event_reminders/reminder_edit_state.h"
#include "pages/event_editor/event_save/event_save_task.h"

namespace qim_app_shared::pages::event_editor {

struct EventDialogContext {
  std::vector<CalendarChoice> calendar_choices;
  OverlayHandle overlay;
  SharedDraft draft;
  /// Raised by callbacks; the dialog's update rebuilds the pages and clears it.
  std::shared_ptr<bool> rebuild_requested = std::make_shared<bool>(false);
  std::shared_ptr<ReminderEditState> reminders;
  std::shared_ptr<ReminderLoadSlot> reminders_load_slot = std::make_shared<ReminderLoadSlot>();
  std::shared_ptr<EventSaveSlot> save_outcome_slot = std::make_shared<EventSaveSlot>();
  /// The editor's own dialog, once it is open.
  std::shared_ptr<OverlayId> dialog = std::make_shared<OverlayId>(0);
  /// Set while a save runs.
  std::shared_ptr<bool> save_in_flight = std::make_shared<bool>(false);
  std::shared_ptr<bool> close_after_save = std::make_shared<bool>(false);
  /// The row selected in the reminders list; does not survive a rebuild.
  std::shared_ptr<std::optional<std::size_t>> selected_reminder =
      std::make_shared<std::optional<std::size_t>>();
  /// Raised when a tap moved the selection: the dialog's update repaints the
  /// list, whose row that lost it would otherwise keep its highlight.
  std::shared_ptr<bool> reminder_selection_moved = std::make_shared<bool>(false);
  EditorContext editor;
  /// Starts a save of the form with its reminders; `close_after_save` says
  /// whether the dialog closes once it succeeded. Installed by the save path.
  std::function<void(bool close_after_save)> on_save;
};

/// Whether group reminders of the form's calendar may be changed: the loaded
/// answer, else the store's role of the calendar ("owner" or "admin").
bool can_manage_group_reminders(const EventDialogContext& context);

}  // namespace qim_app_shared::pages::event_editor
