/*
 * Opens the list's message dialogs and starts the removal of a blocking outbox entry. The path to
 * a removal is the first dialog's delete button, then a second dialog that asks again, then
 * discard_blocked_entry, which hands a Discard to the outbox task. Button callbacks run after the
 * opening function has returned, so they hold copies of the handles and the block instead of
 * references to the view.
 */
#include "pages/wellbeing/page_view/pending_changes_dialog.h"

#include <mutex>

#include "languages/translate.h"
#include "languages/ui_text.h"
#include "core/kdCore/signed_in_session.h"
#include "core/wellbeing/controller_hooks.h"
#include "languages/placeholders.h"
#include "wellbeing/controller/mutation_scope.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/message_content.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace wb = core::wellbeing;
namespace dlg = qim::vantrel_overlay::dialog;

void open_message(const dlg::OverlayHandle& overlay, std::string title, std::string body, std::vector<dlg::DialogButton> buttons) {
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(),
                           dlg::message_dialog_content(std::move(title), std::move(body), std::move(buttons)));
}

}  // namespace

// Needs a signed-in session and returns false without one. True means only that the task was
// started, not that the entry is already gone.
bool discard_blocked_entry(const wb::WellbeingPageHandles& handles, const std::string& operation_uuid) {
  const auto session = core::kd_core::current_session_snapshot();
  if (!session.signed_in()) return false;
  std::string generation;
  {
    // The lock covers just the copy of the generation. It is released before the task starts, so
    // start_outbox_task is not called with this mutex held.
    std::lock_guard lock(handles.state->mutex);
    generation = handles.state->state.model.generation;
  }
  return wellbeing_controller::start_outbox_task(handles, session, std::move(generation), wb::Discard{operation_uuid})
      .has_value();
}

void open_pending_changes_dialog(const dlg::OverlayHandle& overlay, const wb::WellbeingPageHandles& handles,
                                 const PendingChangesView& view) {
  const languages::Language language = languages::frame_language();
  std::vector<dlg::DialogButton> buttons;
  buttons.push_back(
      dlg::dialog_button(std::string(languages::translate(language, texts::common::close)), nullptr, true));
  buttons.push_back(dlg::dialog_button(
      std::string(languages::translate(language, texts::common::refresh)),
      [handles](dlg::OverlayHandle&, dlg::OverlayId, qim::vantrel_widgets::WidgetId) {
        wb::wellbeing_controller_mark_open(*handles.state);
      },
      true));
  // Without a block there is nothing to discard, and the dialog has only its first two buttons.
  if (view.block) {
    buttons.push_back(dlg::dialog_button(
        std::string(languages::translate(language, texts::common::delete_)),
        [handles, block = *view.block, language](dlg::OverlayHandle& o, dlg::OverlayId,
                                                 qim::vantrel_widgets::WidgetId) {
          // Deleting drops a change for good: it is confirmed first.
          std::vector<dlg::DialogButton> confirm;
          confirm.push_back(
              dlg::dialog_button(std::string(languages::translate(language, texts::common::cancel)), nullptr, true));
          confirm.push_back(dlg::dialog_button(
              std::string(languages::translate(language, texts::common::delete_)),
              [handles, block](dlg::OverlayHandle&, dlg::OverlayId, qim::vantrel_widgets::WidgetId) {
                discard_blocked_entry(handles, block.operation_uuid);
              },
              true));
          // The body is the needs-review text with the block's code in brackets after it, so a
          // code of 12 ends the line with "(12)".
          open_message(o, std::string(languages::translate(language, texts::common::delete_)),
                       languages::fill_placeholders("{} ({})",
                            {std::string(languages::translate(language, texts::wellbeing::needs_review)), block.code}),
                       std::move(confirm));
        },
        true));
  }
  open_message(overlay, view.title, view.body, std::move(buttons));
}

// Shows the body as the caller worded it; only the title and the button are translated here.
void open_scheduled_selection_dialog(const dlg::OverlayHandle& overlay, const std::string& body) {
  const languages::Language language = languages::frame_language();
  std::vector<dlg::DialogButton> buttons;
  buttons.push_back(
      dlg::dialog_button(std::string(languages::translate(language, texts::common::close)), nullptr, true));
  open_message(overlay, std::string(languages::translate(language, texts::wellbeing::current_scheduled_selection)),
               body, std::move(buttons));
}

}  // namespace qim_app_shared::pages::wellbeing
