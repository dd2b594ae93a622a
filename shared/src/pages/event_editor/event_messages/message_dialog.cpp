/*
 * Builds and opens one-button message dialogs, along two paths: ordinary text is screened on its
 * way into the content, while worded text goes in untouched. A caller-owned ShownMessage remembers
 * the last dialog opened through it, so a repeat can be skipped and a message that no longer
 * applies can be closed by title.
 */
#include "pages/event_editor/event_messages/message_dialog.h"

#include "languages/ui_text.h"
#include "core/kdSockets/screen_error.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {

namespace dlg = qim::vantrel_overlay::dialog;

namespace {

dlg::DialogContent worded_content(std::string title, std::string text) {
  dlg::DialogContent content;
  content.title = std::move(title);
  content.has_title = true;
  content.body = std::move(text);
  dlg::DialogButton close;
  close.label = languages::ui_text(texts::common::close);
  close.closes = true;
  close.is_default = true;
  content.buttons.push_back(std::move(close));
  content.has_buttons = true;
  return content;
}

}  // namespace

dlg::DialogContent message_dialog_content(std::string title, std::string text) {
  return worded_content(std::move(title), core::kd_sockets::screen_error_text(text));
}

dlg::OverlayId show_message_dialog(const dlg::OverlayHandle& overlay, std::string title, std::string text) {
  return dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(),
                                  message_dialog_content(std::move(title), std::move(text)));
}

dlg::OverlayId show_worded_message_dialog(const dlg::OverlayHandle& overlay, std::string title, std::string text) {
  return dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(),
                                  worded_content(std::move(title), std::move(text)));
}

void show_message_dialog_unless_open(const dlg::OverlayHandle& overlay, ShownMessage& shown, std::string title,
                                     std::string text) {
  // Screened before comparing because the record holds text as shown; two different raw details
  // that screen to the same sentence count as one message.
  std::string body = core::kd_sockets::screen_error_text(text);
  // The open check matters: once the user has closed the dialog, the same message may appear
  // again.
  if (shown.id && qim::vantrel_overlay::runtime::overlay_is_open(overlay, *shown.id) && shown.title == title &&
      shown.text == body) {
    return;
  }
  shown.title = title;
  shown.text = body;
  // Passes the raw text, since show_message_dialog screens it itself; passing body would screen it
  // twice.
  shown.id = show_message_dialog(overlay, std::move(title), std::move(text));
}

void close_message_dialog_titled(const dlg::OverlayHandle& overlay, ShownMessage& shown, const std::string& title) {
  // A record under another title is left whole, so its dialog can still be found later.
  if (!shown.id || shown.title != title) return;
  if (qim::vantrel_overlay::runtime::overlay_is_open(overlay, *shown.id)) {
    qim::vantrel_overlay::runtime::overlay_close(overlay, *shown.id);
  }
  // Cleared even if the user had already closed the dialog, so no old id lingers.
  shown = {};
}

void show_message_dialog_in_place(const dlg::OverlayHandle& overlay, std::optional<dlg::OverlayId> in_place,
                                  std::string title, std::string text) {
  if (in_place) {
    // Replaces the content of the open dialog, which keeps its id.
    dlg::overlay_update_dialog(overlay, *in_place, dlg::application_dialog_spec(),
                               message_dialog_content(std::move(title), std::move(text)));
  } else {
    show_message_dialog(overlay, std::move(title), std::move(text));
  }
}

}  // namespace qim_app_shared::pages::event_editor
