/*
 * Gives a new form an equal start and end, so its duration is zero.
 */
#include "pages/event_editor/event_form/event_draft.h"

namespace qim_app_shared::pages::event_editor {

EventDraft fallback_event_draft() {
  EventDraft d;
  d.start = d.end = LocalDateTime{2026, 6, 20, 12, 0};
  return d;
}

}  // namespace qim_app_shared::pages::event_editor
