/*
 * Assembles the event editor's dialog from a form and shows it, either newly opened or in place of
 * an existing one. It fills one context whose copies go to the body, the buttons and the close
 * checks; these copies work together through the shared pointers inside. Order matters: plain
 * members such as on_save must be set before the context is copied, while shared values such as
 * the dialog id may follow later.
 */
#include "pages/event_editor/event_dialog/present_event_editor.h"

#include <chrono>
#include <ctime>

#include "languages/ui_text.h"
#include "core/horlane/client_state.h"
#include "pages/event_editor/event_dialog/editor_close_checks.h"
#include "pages/event_editor/event_dialog/editor_delete.h"
#include "pages/event_editor/event_dialog/reminder_load_start.h"
#include "pages/event_editor/event_dialog/save_preparation.h"
#include "pages/event_editor/event_messages/message_dialog.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {

namespace dlg = qim::vantrel_overlay::dialog;

PresentedEditor present_event_editor(const EditorContext& editor, const OverlayHandle& overlay, SharedDraft draft,
                                     std::vector<CalendarChoice> choices, std::optional<SentEvent> event,
                                     std::optional<OverlayId> replace) {
  // Read before `draft` is moved into the context below.
  const bool existing = draft->copy().event_id.has_value();
  const std::string account =
      core::horlane::snapshot_calendar_session().value_or(core::horlane::SessionCredentials{}).user_uuid;
  EventDialogContext context;
  context.calendar_choices = std::move(choices);
  context.overlay = overlay;
  context.draft = std::move(draft);
  context.reminders = std::make_shared<ReminderEditState>(new_reminder_edit_state(std::move(event), account));
  context.editor = editor;
  // The lambda copies the context while on_save is still empty, so it does not hold itself. A
  // returned message means the save was not started, and its title tells a save from the dialog
  // from one asked for by the reminders.
  context.on_save = [context](bool from_dialog) mutable {
    if (auto message = prepare_event_save(context, from_dialog)) {
      show_message_dialog(context.overlay, languages::ui_text(from_dialog ? texts::event::event : texts::event::reminders),
                          *message);
    }
  };
  // Runs before the pages are first built, so a refused start is already in the shared reminder
  // state when they read it.
  start_reminder_definitions_load(context);

  auto content = std::make_shared<EventDialogContent>(context);
  dlg::DialogContent dialog;
  dialog.title = languages::ui_text(existing ? texts::event::edit_event : texts::event::add_event);
  dialog.has_title = true;
  dialog.body = std::shared_ptr<dlg::DialogBodyBuilder>(content);
  dialog.message_size = 280.0f;
  dialog.padding = qim::vantrel_overlay::runtime::Insets{12, 12, 12, 12};
  dialog.min_size = std::array<float, 2>{220, 0};
  dialog.max_size = std::array<float, 2>{600, 0};
  dlg::DialogButton cancel;
  cancel.label = languages::ui_text(texts::common::cancel);
  // The button has no `closes` flag, because it must do nothing while a save runs; otherwise it
  // closes the dialog itself.
  cancel.action = [saving = context.save_in_flight](dlg::OverlayHandle& handle, dlg::OverlayId id, dlg::WidgetId) {
    if (!*saving) qim::vantrel_overlay::runtime::overlay_close(handle, id);
  };
  dialog.buttons.push_back(std::move(cancel));
  if (existing) {
    dlg::DialogButton remove;
    remove.label = languages::ui_text(texts::common::delete_);
    remove.action = [context](dlg::OverlayHandle&, dlg::OverlayId id, dlg::WidgetId) {
      open_delete_confirmation(context, id);
    };
    dialog.buttons.push_back(std::move(remove));
  }
  dlg::DialogButton save;
  save.label = languages::ui_text(existing ? texts::common::update : texts::common::save);
  save.is_default = true;
  save.action = [context](dlg::OverlayHandle&, dlg::OverlayId, dlg::WidgetId) {
    if (context.on_save) context.on_save(true);
  };
  dialog.buttons.push_back(std::move(save));
  dialog.has_buttons = true;

  auto spec = dlg::application_dialog_spec();
  // This call takes the copy that later edits are compared with, so the form must be fully
  // prepared by now.
  auto checks = editor_close_checks(context);
  spec.dismiss_check = std::move(checks.dismiss);
  spec.unsaved_input = std::move(checks.unsaved);
  spec.unsaved_input_loss = std::move(checks.loss);
  PresentedEditor presented{0, content};
  // Replacing keeps the given id, so whoever holds it still reaches the dialog. Either way the id
  // is then written into the shared cell, where the close checks copied earlier find it.
  if (replace) {
    dlg::overlay_update_dialog(overlay, *replace, std::move(spec), std::move(dialog));
    presented.dialog = *replace;
  } else {
    presented.dialog = dlg::overlay_open_dialog(overlay, std::move(spec), std::move(dialog));
  }
  *context.dialog = presented.dialog;
  return presented;
}

// tm_year counts from 1900 and tm_mon from 0, so 9 March 2025 arrives as 125 and 2 and becomes
// 2025 and 3. localtime_r fills the local buffer instead of a static one shared between threads.
LocalDateTime local_today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0};
}

}  // namespace qim_app_shared::pages::event_editor
