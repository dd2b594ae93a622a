#include "shell/dialogs/calendar/external/notice_dialog.h"

#include "shell/dialogs/calendar/external/external_texts.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::shell::dialogs::calendar::external {

namespace dlg = qim::vantrel_overlay::dialog;

void open_notice_dialog(const qim::vantrel_overlay::runtime::OverlayHandle& overlay, std::string title,
                        std::string message) {
  dlg::DialogContent content;
  content.title = std::move(title);
  content.has_title = true;
  content.body = std::move(message);
  dlg::DialogButton close;
  close.label = external_text(1, 1);
  close.closes = true;
  close.is_default = true;
  content.buttons.push_back(std::move(close));
  content.has_buttons = true;
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace qim_app_shared::shell::dialogs::calendar::external
