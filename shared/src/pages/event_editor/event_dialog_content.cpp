/*
 * Builds the body of the event dialog, a tab view with three pages, and keeps it current. The
 * build step creates the pages, fills them once and returns a hook that runs the update step. That
 * step installs loaded reminders, hands a finished save to the overlay runtime and rebuilds the
 * pages when the shared rebuild_requested flag is set.
 */
#include "pages/event_editor/event_dialog_content.h"
#include "pages/event_editor/save_outcome.h"

#include "core/horlane/client_state.h"
#include "pages/event_editor/editor_text.h"
#include "pages/event_editor/event_dialog_pages.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_overlay/dialog/dialog_body.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelTabView/vantrel_tab_view.h"

namespace qim_app_shared::pages::event_editor {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace dlg = qim::vantrel_overlay::dialog;

namespace {

constexpr float kBodyWidth = 520.0f;
constexpr float kBodyHeight = 470.0f;

}  // namespace

// Removes every row and builds all pages again from one copy of the draft, so the details and time
// pages show the same state. Page order must match the tab order set in build.
void rebuild_event_dialog_tabs(vc::VantrelController& c, const std::array<WidgetId, 3>& pages,
                               const EventDialogContext& context) {
  const EventDraft form = context.draft->copy();
  for (WidgetId page : pages)
    for (WidgetId child : vc::controller_children_of(c, page)) vc::controller_remove_subtree(c, child);
  build_details_page(c, pages[0], form, context);
  build_time_page(c, pages[1], form, context);
  build_reminders_page(c, pages[2], context);
}

void event_dialog_update(vc::VantrelController& c, const std::array<WidgetId, 3>& pages,
                         const EventDialogContext& context) {
  // Runs before the flag is tested below, so newly loaded reminders appear in this same update.
  if (auto result = context.reminders_load_slot->take_result()) {
    const EventDraft form = context.draft->copy();
    const std::string user = core::horlane::snapshot_signed_in_session().value_or(core::horlane::SessionCredentials{}).user_uuid;
    install_reminder_load(*context.reminders, std::move(*result), form.event_id, form.carried_text, user);
    *context.rebuild_requested = true;
  }
  // The outcome is applied by the overlay runtime after this frame's
  // updates, since applying it may close this very dialog.
  if (context.save_outcome_slot->has_result()) {
    // The callback holds its own copy of the context, so it does not rely on the dialog's widgets
    // still being there.
    qim::vantrel_overlay::runtime::overlay_post_completion(
        context.overlay, [context](qim::vantrel_overlay::runtime::OverlayHandle&) { apply_save_outcome(context); });
  }
  // Several requests raised since the last update lead to a single rebuild.
  if (*context.rebuild_requested) {
    rebuild_event_dialog_tabs(c, pages, context);
    *context.rebuild_requested = false;
  }
}

dlg::DialogBodyHook EventDialogContent::build(OverlayHandle&, dlg::VantrelController& c, dlg::DialogBodyContext& body) {
  auto tabs = std::make_unique<vw::vantrel_tab_view::VantrelTabView>(vw::vantrel_tab_view::VantrelTabView()
                                                                          .with_tab(editor_text(8, 13))
                                                                          .with_tab(editor_text(8, 14))
                                                                          .with_tab(editor_text(8, 15)));
  tabs->bar_height = 44.0f;
  tabs->indicator_thickness = 3.0f;
  tabs->label_size = 14.0f;
  tabs->switch_duration = std::chrono::milliseconds(280);
  // Fetched before tabs is moved into the controller, because the page ids it must receive do not
  // exist until the columns below are inserted.
  const auto contents = tabs->contents;
  // One fixed row the dialog places: the pages change height as controls
  // come and go, and the dialog keeps one size so that tabs do not jump.
  const WidgetId host = dlg::dialog_clear_content(body, c, 0.0f);
  vc::LayoutProps props;
  // Equal minimum and maximum pin the height whatever the pages contain.
  props.min_height = props.max_height = kBodyHeight;
  m_parts.tab_view = vc::controller_insert_child(c, host, {}, props, std::move(tabs));
  *body.main_widget = m_parts.tab_view;
  {
    auto rows = body.rows->borrow();
    rows->rows.emplace_back(m_parts.tab_view, kBodyHeight);
  }
  body.cells->width_request = kBodyWidth;
  body.cells->content_height = body.cells->body_height = kBodyHeight;
  vw::vantrel_flex::FlexLayout column;
  column.padding_top = column.padding_bottom = 14.0f;
  column.spacing = 8.0f;
  column.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
  for (std::size_t i = 0; i < m_parts.pages.size(); ++i) {
    m_parts.pages[i] =
        vc::controller_insert_child(c, m_parts.tab_view, {}, {}, std::make_unique<vw::vantrel_flex::VantrelColumn>(column));
  }
  // The first fill happens here directly, without waiting for a rebuild request.
  rebuild_event_dialog_tabs(c, m_parts.pages, m_context);
  contents->assign(m_parts.pages.begin(), m_parts.pages.end());
  // The hook captures copies of the context and page ids rather than this object.
  return [context = m_context, pages = m_parts.pages](dlg::VantrelController& controller, const dlg::DialogBodyFrame&) {
    event_dialog_update(controller, pages, context);
  };
}

}  // namespace qim_app_shared::pages::event_editor
