/*
 * Builds the two-button discard question and opens it as an application dialog. The general
 * overload takes the body and what to do on discard; the editor overload calls it with a fixed
 * body and an action that closes the editor by its id. Nothing is discarded here directly: the
 * work waits in the button's action.
 */
#include "pages/event_editor/event_messages/discard_confirmation.h"

#include "languages/ui_text.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::event_editor {

namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;

rt::OverlayId ask_to_discard(const rt::OverlayHandle& handle, std::string body,
                             std::function<void(rt::OverlayHandle&)> discard) {
  dlg::DialogContent content;
  content.title = languages::ui_text(texts::event::discard_changes);
  content.has_title = true;
  content.body = std::move(body);
  content.padding = rt::Insets{12, 12, 12, 12};
  dlg::DialogButton keep;
  keep.label = languages::ui_text(texts::event::keep_editing);
  keep.closes = true;
  keep.is_default = true;
  dlg::DialogButton drop;
  drop.label = languages::ui_text(texts::calendar_import::discard);
  drop.closes = true;
  // Uses the handle passed in when the button is pressed, so the callback doesn't hold on to the
  // one the dialog was opened with.
  drop.action = [discard = std::move(discard)](dlg::OverlayHandle& h, dlg::OverlayId, dlg::WidgetId) { discard(h); };
  content.buttons = {std::move(keep), std::move(drop)};
  content.has_buttons = true;
  return dlg::overlay_open_dialog(handle, dlg::application_dialog_spec(), std::move(content));
}

void ask_to_discard(rt::OverlayHandle& handle, rt::OverlayId editor) {
  ask_to_discard(handle, languages::ui_text(texts::event::what_you_entered_in),
                 [editor](rt::OverlayHandle& h) { rt::overlay_close(h, editor); });
}

}  // namespace qim_app_shared::pages::event_editor
