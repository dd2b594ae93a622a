/*
 * Decides whether the event editor may close and whether it holds unsaved input. Both checks
 * compare the live form with one copy taken when this function runs, so it must run before the
 * user can edit.
 */
#include "pages/event_editor/event_dialog/editor_close_checks.h"

#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {

namespace rt = qim::vantrel_overlay::runtime;

EditorCloseChecks editor_close_checks(const EventDialogContext& context) {
  auto unsaved = [context, opened = std::make_shared<const decltype(context.draft->copy())>(context.draft->copy())] {
    return !(context.draft->copy() == *opened) || context.reminders->changed;
  };
  auto dismiss = [context, unsaved](rt::OverlayHandle& handle) {
    // A running save blocks closing outright, without a question.
    if (*context.save_in_flight) return false;
    if (!unsaved()) return true;
    // Closing is refused here even though the user may still agree; the discard confirmation gets
    // the editor's id to act on.
    ask_to_discard(handle, *context.dialog);
    return false;
  };
  return {std::move(dismiss), std::move(unsaved), languages::ui_text(texts::event::what_you_entered_in)};
}

}  // namespace qim_app_shared::pages::event_editor
