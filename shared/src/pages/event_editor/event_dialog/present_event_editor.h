#pragma once
// Opens the event editor, "Add Event" for a new form and "Edit Event" for an
// existing one, as a new dialog or in place of an open one; starts loading
// the event's reminders.

#include <memory>
#include <optional>
#include <vector>

#include "pages/event_editor/event_dialog/event_dialog_content.h"

namespace qim_app_shared::pages::event_editor {

/// Answers the dialog's id (`replace` when given) and the content it shows.
struct PresentedEditor {
  OverlayId dialog = 0;
  std::shared_ptr<EventDialogContent> content;
};

PresentedEditor present_event_editor(const EditorContext& editor, const OverlayHandle& overlay, SharedDraft draft,
                                     std::vector<CalendarChoice> choices, std::optional<SentEvent> event,
                                     std::optional<OverlayId> replace);

/// Today's date in the computer's local time zone (00:00).
LocalDateTime local_today();

}  // namespace qim_app_shared::pages::event_editor
