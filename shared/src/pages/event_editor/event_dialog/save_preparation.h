#pragma once
// Save and Update of the editor, and Save of its reminders page: the checks
// that a save may start, the one request the form needs, the store mutation
// it holds, and the launch of the background save.

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "pages/event_editor/event_dialog/event_dialog_context.h"
#include "pages/event_editor/event_save/event_save_request.h"

namespace qim_app_shared::pages::event_editor {

/// Nothing when the save started (or one already runs), else the message to
/// show. `from_dialog`: Save/Update of the dialog (which closes after a full
/// success) rather than Save of the reminders page.
std::optional<std::string> prepare_event_save(const EventDialogContext& context, bool from_dialog);

/// The reminders this user may save: personal ones when editable, others
/// when the user manages the calendar's group reminders.
std::vector<ReminderDefinition> collect_saveable_reminders(const ReminderEditState& state, bool can_manage_group);
/// The rest of the event's own reminders, which a save leaves as they are.
std::vector<ReminderDefinition> collect_unchanged_reminders(const ReminderEditState& state, bool can_manage_group);

// Each answers nothing when it does not apply, else its request or message;
// `rule` is the form's repeat rule (build_repeat_rule), built once a save.
qim::Result<CreateEventRequest> build_create_event_request(const EventDraft& draft, const qim::Result<std::string>& rule);
qim::Result<std::optional<RecurrenceExceptionRequest>> build_recurrence_exception_request(const EventDraft& draft);
qim::Result<std::optional<SplitSeriesRequest>> build_split_series_request(const EventDraft& draft,
                                                                          const qim::Result<std::string>& rule);
qim::Result<PatchEventRequest> build_patch_event_request(const EventDraft& draft, const qim::Result<std::string>& rule);

}  // namespace qim_app_shared::pages::event_editor
