/*
 * Offers the given Google calendars in a list dialog and passes the chosen value to
 * choose_import_source. The session is checked before anything is shown, and an empty final list
 * ends in a status text instead of a dialog.
 */
#include "calendar_import/import_job.h"
#include "core/horlane/client_state.h"
#include "languages/ui_text.h"
#include "pages/import_dialog/import_dialog_view.h"
#include "pages/import_dialog/import_tasks.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"

namespace qim_app_shared::pages::import_dialog {

namespace ib = qim::vantrel_widgets::vantrel_input_button;

// The picker is the list dialog of a select field that is never mounted:
// only its dialog opens, and its choice goes to the source choice.
void open_google_calendar_picker(std::vector<ImportSourceCalendar> calendars, const ImportDialogHandle& state,
                                 bool final_list, const OverlayHandle& overlay) {
  const auto session = core::horlane::snapshot_signed_in_session();
  // The list belongs to the user the import was opened for; after a sign-out or a change of user
  // it is dropped silently.
  if (!session || session->user_uuid != state->session.user_uuid) return;
  // An empty list that is not final goes on, and the dialog then offers just the entry for another
  // calendar.
  if (calendars.empty() && final_list) {
    state->status_text = languages::ui_text(texts::common::no_results);
    state->needs_rebuild = true;
    return;
  }
  std::vector<ib::InputOption> options;
  for (const auto& calendar : calendars) {
    options.push_back({calendar.name + " \u2014 " + calendar.account, source_local_id(calendar)});
  }
  if (!final_list)
    options.push_back({languages::ui_text(texts::calendar_import::choose_another_google_calendar), kNewGoogleValue});
  ib::VantrelInputButton picker =
      ib::VantrelInputButton()
          .localize()
          .with_options(languages::ui_text(texts::calendar_import::choose_a_source_calendar), std::move(options))
          .with_overlay(overlay);
  // Puts the current choice into the field before the dialog opens, or empty text when there is
  // none.
  picker.binding.text->replace(state->selected_source.value_or(std::string()));
  // The weak pointer keeps the callback from prolonging the life of the dialog state; a choice
  // made after the state is gone is ignored.
  picker.on_value = ib::make_callback<const ib::InputValue&>([weak = std::weak_ptr(state)](const ib::InputValue& value) {
    const auto* chosen = std::get_if<ib::input_value::Select>(&value);
    auto s = weak.lock();
    if (chosen && s) choose_import_source(s, chosen->value);
  });
  ib::open_list_dialog(picker);
}

}  // namespace qim_app_shared::pages::import_dialog
