#pragma once
// The three pages of the event editor, each built from a copy of the form.

#include "pages/event_editor/event_dialog/event_dialog_context.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim_app_shared::pages::event_editor {

using qim::vantrel_controller::VantrelController;
using qim::vantrel_widgets::WidgetId;

void build_details_page(VantrelController& c, WidgetId page, const EventDraft& form, const EventDialogContext& context);
void build_time_page(VantrelController& c, WidgetId page, const EventDraft& form, const EventDialogContext& context);
void build_reminders_page(VantrelController& c, WidgetId page, const EventDialogContext& context);

/// Writes one change into the form under its lock and raises the rebuild
/// flag when the change asks for it.
template <class F>
void change_form(const EventDialogContext& context, F&& change) {
  if (context.draft->edit(std::forward<F>(change))) *context.rebuild_requested = true;
}

}  // namespace qim_app_shared::pages::event_editor
