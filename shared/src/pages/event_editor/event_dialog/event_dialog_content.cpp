/*
 * Builds the editor's three tab pages and keeps them current while the dialog is open. Callbacks
 * elsewhere change the shared form or reminder state and raise a flag; the hook returned by build
 * runs event_dialog_update, which reads the flags and slots and does the work. The page widgets
 * stay for the life of the tab view, while their children are thrown away and built anew.
 */
#include "pages/event_editor/event_dialog/event_dialog_content.h"
#include "pages/event_editor/event_dialog/save_outcome.h"

#include <utility>

#include "core/horlane/client_state.h"
#include "pages/event_editor/event_dialog/event_dialog_pages.h"
#include "pages/event_editor/event_form/editor_tabs.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"

namespace qim_app_shared::pages::event_editor {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace dlg = qim::vantrel_overlay::dialog;

void rebuild_event_dialog_tabs(vc::VantrelController& c, const std::array<WidgetId, 3>& pages,
                               const EventDialogContext& context) {
  // One copy serves both form pages, so Details and Time show the same state even if the form
  // changes meanwhile.
  const EventDraft form = context.draft->copy();
  for (WidgetId page : pages)
    for (WidgetId child : vc::controller_children_of(c, page)) vc::controller_remove_subtree(c, child);
  build_details_page(c, pages[0], form, context);
  build_time_page(c, pages[1], form, context);
  build_reminders_page(c, pages[2], context);
}

void event_dialog_update(vc::VantrelController& c, const std::array<WidgetId, 3>& pages,
                         const EventDialogContext& context) {
  // Taking the result empties the slot, so a load is installed once. It comes before the rebuild
  // check below, so the loaded reminders appear in this same frame.
  if (auto result = context.reminders_load_slot->take_result()) {
    const EventDraft form = context.draft->copy();
    const std::string user = core::horlane::snapshot_calendar_session().value_or(core::horlane::SessionCredentials{}).user_uuid;
    install_reminder_load(*context.reminders, std::move(*result), form.event_id, form.carried_text, user);
    *context.rebuild_requested = true;
  }
  // The outcome is applied by the overlay runtime after this frame's
  // updates, since applying it may close this very dialog.
  if (context.save_outcome_slot->has_result()) {
    qim::vantrel_overlay::runtime::overlay_post_completion(
        context.overlay, [context](qim::vantrel_overlay::runtime::OverlayHandle&) { apply_save_outcome(context); });
  }
  if (*context.rebuild_requested) {
    rebuild_event_dialog_tabs(c, pages, context);
    *context.rebuild_requested = false;
  }
  // Clears the flag while reading it and repaints the reminders page alone; a moved selection
  // needs no new widgets.
  if (std::exchange(*context.reminder_selection_moved, false)) vc::controller_invalidate_subtree(c, pages[2]);
}

dlg::DialogBodyHook EventDialogContent::build(OverlayHandle&, dlg::VantrelController& c, dlg::DialogBodyContext& body) {
  const EditorTabs tabs = mount_editor_tabs(c, body);
  m_parts.tab_view = tabs.tab_view;
  m_parts.pages = tabs.pages;
  rebuild_event_dialog_tabs(c, m_parts.pages, m_context);
  // The pages sit side by side, so only the shown one's fields take Tab.
  set_focus_order_provider(body.order_provider, tabs);
  // The hook holds copies of the context and page ids, not `this`, so it does not depend on the
  // content object staying alive.
  return [context = m_context, pages = m_parts.pages](dlg::VantrelController& controller, const dlg::DialogBodyFrame&) {
    event_dialog_update(controller, pages, context);
  };
}

}  // namespace qim_app_shared::pages::event_editor
