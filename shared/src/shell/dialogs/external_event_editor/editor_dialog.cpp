/*
 * Turns an event into an editable form and puts it in a dialog with its buttons and close checks.
 * `show_form` creates one shared form that the body, the save action and the close checks all
 * hold, so each sees what was typed. Opening anew and replacing a dialog both go through
 * `place_dialog`, which returns the id either way. The close checks need that id before it exists,
 * so they hold a shared cell that is filled once the dialog is placed.
 */
#include "external_calendars/external_writes.h"
#include "languages/ui_text.h"
#include "pages/event_editor/event_messages/discard_confirmation.h"
#include "shell/dialogs/calendar/external/editor_event_delete.h"
#include "shell/dialogs/external_event_editor/editor_body.h"
#include "shell/dialogs/external_event_editor/editor_save.h"
#include "shell/dialogs/external_event_editor/external_event_editor.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

namespace dlg = qim::vantrel_overlay::dialog;
namespace ee = pages::event_editor;
namespace rt = qim::vantrel_overlay::runtime;

namespace {

// The scope decides before `existing` does. An empty scope equals neither value and falls through
// to the plain edit or add title.
std::string form_title(std::optional<ExternalEditScope> scope, bool existing) {
  if (scope == ExternalEditScope::Following) return languages::ui_text(texts::additional::edit_this_and_following);
  if (scope == ExternalEditScope::All) return languages::ui_text(texts::additional::edit_all_events);
  return existing ? languages::ui_text(texts::event::edit_event) : languages::ui_text(texts::event::add_event);
}

// Escape or a tap beside the form would lose what was typed: with the form
// changed since it opened, the editor asks first, as the calendar's own
// event editor does. The window's close asks too, in the event editor's
// words, until the save is sent: from then on the save task holds the form.
ee::EditorCloseChecks form_close_checks(const FormCell& form, std::shared_ptr<const OverlayId> dialog,
                                        const ExternalEditorContext& context) {
  // Compares with a snapshot taken when the checks are made, so text typed and then put back
  // counts as unchanged.
  auto changed = [form, opened = std::make_shared<const ExternalEventForm>(form->snapshot())] {
    return !(form->snapshot() == *opened);
  };
  // True lets the dialog close. Otherwise the question is opened and the close is refused, leaving
  // the form up while the user decides.
  auto dismiss = [changed, dialog](rt::OverlayHandle& handle) {
    if (!changed()) return true;
    ee::ask_to_discard(handle, *dialog);
    return false;
  };
  auto unsaved = [changed, dialog, pending_close = context.pending_close] {
    // A save under way is recognised by this dialog's id in the shared `pending_close`; an empty
    // value or another dialog's id does not count.
    const bool sent = pending_close->read([&](const std::optional<std::uint64_t>& p) { return p == *dialog; });
    return !sent && changed();
  };
  return {std::move(dismiss), std::move(unsaved), languages::ui_text(texts::event::what_you_entered_in)};
}

// Replacing keeps the dialog's id, so ids handed out earlier stay valid.
OverlayId place_dialog(const OverlayHandle& overlay, DialogPlace place, rt::OverlaySpec spec,
                       dlg::DialogContent content) {
  if (place.replace) {
    dlg::overlay_update_dialog(overlay, place.dialog, std::move(spec), std::move(content));
    return place.dialog;
  }
  return dlg::overlay_open_dialog(overlay, std::move(spec), std::move(content));
}

}  // namespace

// For dialogs without input to lose: the standard spec goes in with no dismiss or unsaved check
// added. The waiting dialog uses this one.
void place_dialog(const OverlayHandle& overlay, DialogPlace place, dlg::DialogContent content) {
  place_dialog(overlay, place, dlg::application_dialog_spec(), std::move(content));
}

void ExternalEventEditor::show_form(const ExternalEditorContext& context, const OverlayHandle& overlay,
                                    const ExternalCalendar& calendar,
                                    const std::vector<ExternalCalendar>& calendar_choices,
                                    const ExternalEvent& event, bool existing, const EditorDay& day,
                                    DialogPlace place) {
  auto form = std::make_shared<SharedForm>(ExternalEventForm::from_event(calendar, event, day.zone));
  auto rebuild = std::make_shared<bool>(false);
  // The scope is read from the event's own source data, and it steers both the title and what a
  // delete covers.
  const auto scope = scope_marker(event.source_json);

  dlg::DialogContent content;
  content.title = form_title(scope, existing);
  content.has_title = true;
  content.body = std::make_shared<ExternalEditorBodyBuilder>(calendar_choices, calendar, form, overlay, rebuild,
                                                             day.date, existing);
  dlg::DialogButton cancel;
  cancel.label = languages::ui_text(texts::common::cancel);
  cancel.closes = true;
  content.buttons.push_back(std::move(cancel));
  // A new event has nothing to delete, so it gets only cancel and save.
  if (existing) {
    dlg::DialogButton remove;
    remove.label = languages::ui_text(texts::common::delete_);
    // Works on the event as it was opened, not on the edited form, and only asks for confirmation
    // here. The dialog's id goes along in the request.
    remove.action = [event, calendar_id = calendar.id, context, scope](dlg::OverlayHandle& handle, dlg::OverlayId id,
                                                                        dlg::WidgetId) {
      calendar::external::EditorDeleteRequest request{event, calendar_id, scope == ExternalEditScope::Following,
                                                      scope == ExternalEditScope::All, id, context};
      calendar::external::confirm_editor_event_delete(request, handle);
    };
    content.buttons.push_back(std::move(remove));
  }
  // Holds the original event beside the live form. The insert id starts empty and is filled only
  // for a new event.
  SaveAction action{event, form, context, day.zone, {}};
  if (!existing) {
    // Drawn once per opening: a retried insert must reuse its id.
    if (auto drawn = external_calendars::new_google_event_id()) action.insert_id = std::move(*drawn);
  }
  dlg::DialogButton save;
  save.label = existing ? languages::ui_text(texts::common::update) : languages::ui_text(texts::common::save);
  // The handler gets the dialog's id, and the form is read through the shared pointer at the time
  // of the click, not when the button is made.
  save.action = [action = std::move(action)](dlg::OverlayHandle& handle, dlg::OverlayId id, dlg::WidgetId) {
    save_external_event_form(action, handle, id);
  };
  content.buttons.push_back(std::move(save));
  content.has_buttons = true;
  content.message_size = 280.0f;
  content.message_min_height = 280.0f;
  content.min_size = std::array<float, 2>{220, 0};
  content.max_size = std::array<float, 2>{600, 0};
  // Holds 0 until the dialog is placed. The checks read it only when they run, by which time the
  // real id is in it.
  auto dialog = std::make_shared<OverlayId>(0);
  auto spec = dlg::application_dialog_spec();
  // Made before the dialog is shown, so the snapshot inside is the form as loaded, with nothing
  // typed yet.
  auto checks = form_close_checks(form, dialog, context);
  spec.dismiss_check = std::move(checks.dismiss);
  spec.unsaved_input = std::move(checks.unsaved);
  spec.unsaved_input_loss = std::move(checks.loss);
  *dialog = place_dialog(overlay, place, std::move(spec), std::move(content));
}

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
