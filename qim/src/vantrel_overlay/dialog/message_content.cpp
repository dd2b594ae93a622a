#include "vantrel_overlay/dialog/message_content.h"

#include <utility>

namespace qim::vantrel_overlay::dialog {

DialogButton dialog_button(std::string label, std::function<void(OverlayHandle&, OverlayId, WidgetId)> action,
                           bool closes) {
  DialogButton b;
  b.label = std::move(label);
  b.action = std::move(action);
  b.closes = closes;
  return b;
}

DialogContent message_dialog_content(std::string title, std::string text, std::vector<DialogButton> buttons) {
  DialogContent content;
  content.title = std::move(title);
  content.has_title = true;
  content.body = std::move(text);
  content.buttons = std::move(buttons);
  content.has_buttons = true;
  return content;
}

}  // namespace qim::vantrel_overlay::dialog
