/*
 * Builds the import's message dialogs from translated texts and opens each one on the overlay it
 * is given. Discarding takes two steps: the extra button of the error dialog opens the
 * confirmation, and only the confirmation's second button runs the action. The action is copied
 * into the button callbacks, which can run long after these functions have returned, so whatever
 * it captures must still be valid then.
 */
#include "pages/import_dialog/import_messages.h"

#include "languages/ui_text.h"
#include "pages/import_dialog/import_dialog_state.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_overlay/dialog/message_content.h"

namespace qim_app_shared::pages::import_dialog {
namespace {

namespace dlg = qim::vantrel_overlay::dialog;

dlg::DialogButton close_button() { return dlg::dialog_button(languages::ui_text(texts::common::close), {}, true); }

}  // namespace

OverlayId show_import_error_dialog(const OverlayHandle& overlay, const std::string& text, DiscardAction discard) {
  std::vector<dlg::DialogButton> buttons{close_button()};
  // An empty std::function tests false, so with the default argument "Close" is the only button.
  if (discard) {
    buttons.push_back(dlg::dialog_button(
        languages::ui_text(texts::calendar_import::discard_saved_import),
        [discard](OverlayHandle& handle, OverlayId, qim::vantrel_overlay::runtime::WidgetId) {
          // Uses the handle passed to the callback; capturing the `overlay` reference instead
          // could leave it dangling once this function has returned.
          show_discard_confirmation(handle, discard);
        },
        true));
  }
  return dlg::overlay_open_dialog(
      overlay, dlg::application_dialog_spec(),
      dlg::message_dialog_content(languages::ui_text(texts::calendar_import::import_calendar), text,
                                  std::move(buttons)));
}

// `discard` must hold a function here: it is called without a test, and calling an empty
// std::function throws.
OverlayId show_discard_confirmation(const OverlayHandle& overlay, DiscardAction discard) {
  std::vector<dlg::DialogButton> buttons{dlg::dialog_button(languages::ui_text(texts::common::cancel), {}, true)};
  buttons.push_back(dlg::dialog_button(
      languages::ui_text(texts::calendar_import::discard),
      [discard](OverlayHandle& handle, OverlayId, qim::vantrel_overlay::runtime::WidgetId) { discard(handle); }, true));
  return dlg::overlay_open_dialog(
      overlay, dlg::application_dialog_spec(),
      dlg::message_dialog_content(languages::ui_text(texts::calendar_import::discard_saved_import),
                                  languages::ui_text(texts::calendar_import::the_saved_import_cannot),
                                  std::move(buttons)));
}

OverlayId show_choose_source_dialog(const OverlayHandle& overlay) {
  return dlg::overlay_open_dialog(
      overlay, dlg::application_dialog_spec(),
      dlg::message_dialog_content(languages::ui_text(texts::calendar_import::choose_a_source_calendar),
                                  languages::ui_text(texts::calendar_import::you_need_to_choose), {close_button()}));
}

}  // namespace qim_app_shared::pages::import_dialog
