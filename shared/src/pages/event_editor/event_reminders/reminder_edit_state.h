#pragma once
// The reminders of one open editor: the event's own list as edited, the
// series' list it inherits, what the user may change, and the load's state.
// UI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/kdSockets/client_task/task_slot.h"
#include "core/horlane/reminder_definitions/reminder_definition.h"
#include "core/horlane/reminder_definitions/reminder_load.h"
#include "core/horlane/sent_event.h"
#include "languages/text_id.h"

namespace qim_app_shared::pages::event_editor {

using core::horlane::SentEvent;
using core::horlane::reminder_definitions::LoadedReminderDefinitions;
using core::horlane::reminder_definitions::ReminderDefinition;
/// Why a load gave no reminders: its words, and whether they were never
/// loaded on this device before the services stopped answering (so they
/// wait for the services rather than failed).
struct ReminderLoadFailure {
  std::string message;
  bool never_loaded_here = false;
};
using ReminderLoadResult = client_task::TaskResult<LoadedReminderDefinitions, ReminderLoadFailure>;
using ReminderLoadSlot = client_task::TaskSlot<LoadedReminderDefinitions, ReminderLoadFailure>;

/// 0 no, 1 yes, 2 not yet known.
enum class GroupPermission : std::uint8_t { No = 0, Yes = 1, Unknown = 2 };

struct ReminderEditState {
  std::vector<ReminderDefinition> own_reminders;
  std::vector<ReminderDefinition> inherited_reminders;
  /// The signed-in user the editor was opened for.
  std::string account_identity;
  /// The event the reminders belong to; none for a new one.
  std::optional<SentEvent> event;
  std::optional<std::string> load_error;
  /// The load error is that the services gave no answer to a load of
  /// reminders this device never loaded before.
  bool never_loaded_here = false;
  bool loaded = false;
  bool changed = false;
  bool personal_editable = false;
  GroupPermission group_permission = GroupPermission::Unknown;
};

/// A new event starts loaded and personally editable; an existing one waits
/// for its load.
ReminderEditState new_reminder_edit_state(std::optional<SentEvent> event, std::string account);

/// The list is known and without a load error.
bool reminders_usable(const ReminderEditState& s);

struct ReminderButtons {
  bool add = false, edit = false, remove = false, save = false;
};
ReminderButtons reminder_buttons(const ReminderEditState& s, bool save_in_flight, bool group_allowed);

/// Edit and Remove: the index to act on, or the message (section 8) to show;
/// neither when the page is not usable.
struct SelectionCheck {
  std::optional<std::size_t> index;
  std::optional<languages::TextId> message_id;
};
SelectionCheck check_reminder_selection(const ReminderEditState& s, bool save_in_flight,
                                        std::optional<std::size_t> selected, bool group_allowed);

/// The row the row editor opens on (none when the page is not usable): the
/// own row at `index` when editing, else a default one; a row of the other
/// event type becomes that type's default with the row's audience.
std::optional<ReminderDefinition> reminder_editor_draft(const ReminderEditState& s, bool save_in_flight,
                                                        bool special_day, std::optional<std::size_t> index);

/// Set in the row editor: the whole new list is checked; on success it
/// becomes the own list and the state is marked changed.
qim::Result<void> apply_reminder_row(ReminderEditState& s, const ReminderDefinition& row,
                                     std::optional<std::size_t> index, bool special_day);
void remove_reminder(ReminderEditState& s, std::size_t index);

/// Installs a finished load for the form's event (`event_id`, `carried_text`
/// the version it last saw); a result for another event or version becomes a
/// load error. `signed_in_user` may edit personal reminders when the event
/// names them as their owner.
void install_reminder_load(ReminderEditState& s, ReminderLoadResult result,
                           const std::optional<std::string>& event_id, const std::string& carried_text,
                           const std::string& signed_in_user);

}  // namespace qim_app_shared::pages::event_editor
