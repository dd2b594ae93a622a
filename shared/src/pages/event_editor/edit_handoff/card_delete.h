#pragma once
// The event card's "Delete": a confirmation for a plain event, a chooser of
// "This event", "This and following events" and "All events" for a
// repeating one; the deletion runs in the pages' deletion slot and the card
// closes once it started. A refusal is shown in a "Delete event" message.

#include <string>

#include "pages/event_editor/event_dialog/editor_context.h"

namespace qim_app_shared::pages::event_editor {

struct CardDeleteTarget {
  std::string event_id;
  std::string series_id;
  std::string calendar_id;
  bool repeating = false;
};

void event_view_delete_action(const EditorContext& context, const OverlayHandle& overlay, OverlayId card,
                              const CardDeleteTarget& target);

}  // namespace qim_app_shared::pages::event_editor
