/*
 * Opens an application dialog with the event title and the given text, after adjusting the text
 * size and size limits of the message content.
 */
#include "shell/dialogs/external_event_editor/event_message.h"

#include "pages/event_editor/event_messages/message_dialog.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

namespace dlg = qim::vantrel_overlay::dialog;

void show_event_message(const qim::vantrel_overlay::runtime::OverlayHandle& overlay, std::string text) {
  auto content = pages::event_editor::message_dialog_content(languages::ui_text(texts::event::event), std::move(text));
  content.message_size = 14.0f;
  content.message_min_height = 72.0f;
  // Drops any size limits the content was built with; the message height above stays.
  content.min_size.reset();
  content.max_size.reset();
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
