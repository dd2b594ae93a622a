#pragma once
// "Add Event": the calendars a new event may go into, its default calendar,
// the new form for a day or a range of days, and opening the editor on it
// (or the message that says why an event cannot be added yet).

#include <optional>
#include <string>
#include <vector>

#include "pages/event_editor/event_dialog/editor_context.h"
#include "pages/event_editor/event_form/event_draft.h"
#include "pages/event_editor/event_form/handoff_draft.h"

namespace qim_app_shared::pages::event_editor {

struct AddEventCalendars {
  std::vector<CalendarChoice> choices;
  /// Index of the default calendar: the first primary one, else the first.
  std::size_t default_index = 0;
};
/// Own calendars, then shared ones held as writer, owner or admin; each id once.
AddEventCalendars add_event_calendars(const core::horlane::CalendarLists& lists);

/// A new form: 09:00 to 10:00 on `first`, or all-day from `first` 00:00 to
/// `last` 23:59 when a range is given.
EventDraft new_event_draft(const LocalDateTime& first, const std::optional<LocalDateTime>& last,
                           const std::string& zone_name, const CalendarChoice& calendar);

/// Opens the editor on a new event for the day (or days) given, else for
/// today; shows a message when events cannot be added yet.
void add_event_dialog_open(const EditorContext& context, const OverlayHandle& overlay,
                           std::optional<LocalDateTime> first, std::optional<LocalDateTime> last);

}  // namespace qim_app_shared::pages::event_editor
