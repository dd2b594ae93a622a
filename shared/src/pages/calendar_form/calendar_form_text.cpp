/*
 * Shows the calendar messages through the sign-in pages' message dialog, passing title and text on
 * unchanged, so both must already be in the UI language.
 */
#include "pages/calendar_form/calendar_form_text.h"

#include "widget_adapters/colour_field/colour_dialog.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"

namespace qim_app_shared::pages::calendar_form {

void show_calendar_message(const qim::vantrel_overlay::dialog::OverlayHandle& overlay, const std::string& title,
                           const std::string& message) {
  sign_in_dialogs::sign_in_message_dialog_show(overlay, title, message);
}

}  // namespace qim_app_shared::pages::calendar_form
