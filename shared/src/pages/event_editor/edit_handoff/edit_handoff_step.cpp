/*
 * Polls the load slot and, once a result is there, ends the hand-off that edit_handoff_begin
 * started. The waiting dialog is read and cleared first, then the context is checked, combined
 * with the display zone and calendars into a draft, and handed to the editor along with the dialog
 * it replaces. Failures end in a message instead.
 */
#include "pages/event_editor/edit_handoff/edit_handoff_step.h"

#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/calendar.h"
#include "core/horlane/client_state.h"
#include "core/horlane/text.h"
#include "languages/ui_text.h"
#include "pages/event_editor/event_dialog/present_event_editor.h"
#include "pages/event_editor/event_form/handoff_draft.h"
#include "pages/event_editor/event_messages/message_dialog.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {

namespace hl = core::horlane;
namespace rt = qim::vantrel_overlay::runtime;
namespace db = qim_app_shared::core::calendar_store;

bool edit_handoff_step(const EditorContext& context, const OverlayHandle& overlay) {
  auto result = context.handoff.slot->take_result();
  if (!result) return false;
  const std::optional<OverlayId> waiting = context.handoff.dialog->get();
  // Cleared before any of the returns below, so the card is no longer busy however the result
  // turns out.
  context.handoff.dialog->set(std::nullopt);
  // The user closed the dialog meanwhile: the result is dropped unseen.
  if (waiting && !rt::overlay_is_open(overlay, *waiting)) return true;
  const std::string title = languages::ui_text(texts::event::edit_event);
  if (!*result) {
    show_message_dialog(overlay, title, result->error());
    return true;
  }
  // A reference into `result`, which has to live until the editor has been presented.
  const EventEditContext& loaded = **result;
  const hl::Event& event = loaded.event.event();
  if (hl::is_blank(event.id)) {
    show_message_dialog(overlay, title, languages::ui_text(texts::event::this_event_is_no));
    return true;
  }
  // The session is read afresh, since it may have gone while the load ran.
  auto session = hl::snapshot_calendar_session();
  if (!session) {
    show_message_dialog_in_place(overlay, waiting, title, languages::ui_text(texts::event::horlane_is_not_ready));
    return true;
  }
  HandoffInput input;
  input.context = loaded;
  input.display_zone = qim::calendar_time::zone_name(context.calendars.time_zone());
  if (context.calendar_lists) {
    if (auto lists = context.calendar_lists(session->user_uuid)) {
      // Own calendars come before shared ones in the candidates. Without lists the draft has to do
      // with the store's calendar, if there is one.
      for (const auto* list : {&lists->own, &lists->shared}) {
        input.candidates.insert(input.candidates.end(), list->begin(), list->end());
      }
    }
  }
  if (auto calendar = context.calendars.calendar(event.calendar_id)) input.store_calendar = std::move(*calendar);
  auto form = draft_from_handoff(input);
  if (!form) {
    show_message_dialog_in_place(overlay, waiting, title, form.error().message);
    return true;
  }
  present_event_editor(context, overlay, make_shared_draft(std::move(form->draft)), std::move(form->choices),
                       loaded.event, waiting);
  return true;
}

}  // namespace qim_app_shared::pages::event_editor
