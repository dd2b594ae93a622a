/*
 * Decides whether an editor may close at once and, if its form has changed, opens a confirmation
 * whose "Discard" button closes the editor.
 */
#include "pages/event_editor/discard_confirmation.h"

#include "languages/ui_text.h"
#include "pages/event_editor/editor_text.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::event_editor {

namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;

void ask_to_discard(rt::OverlayHandle& handle, rt::OverlayId editor) {
  dlg::DialogContent content;
  content.title = languages::ui_text(texts::event::discard_changes);
  content.has_title = true;
  content.body = languages::ui_text(texts::event::what_you_entered_in);
  content.padding = rt::Insets{12, 12, 12, 12};
  dlg::DialogButton keep;
  keep.label = languages::ui_text(texts::event::keep_editing);
  keep.closes = true;
  keep.is_default = true;
  dlg::DialogButton discard;
  discard.label = languages::ui_text(texts::calendar_import::discard);
  discard.closes = true;
  // Closes the captured editor; the ignored second argument is the confirmation's own id, and that
  // dialog goes through closes.
  discard.action = [editor](dlg::OverlayHandle& h, dlg::OverlayId, dlg::WidgetId) { rt::overlay_close(h, editor); };
  content.buttons = {std::move(keep), std::move(discard)};
  content.has_buttons = true;
  dlg::overlay_open_dialog(handle, dlg::application_dialog_spec(), std::move(content));
}

rt::DismissCheck editor_dismiss_check(const EventDialogContext& context) {
  // The draft is copied when the check is created, so it must be created before the user can type;
  // later edits are compared with this copy.
  return [context, opened = context.draft->copy()](rt::OverlayHandle& handle) {
    // During a save the request is refused silently, without a question.
    if (*context.save_in_flight) return false;
    if (context.draft->copy() == opened && !context.reminders->changed) return true;
    ask_to_discard(handle, *context.dialog);
    return false;
  };
}

}  // namespace qim_app_shared::pages::event_editor
