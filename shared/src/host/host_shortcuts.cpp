// The program's keyboard shortcuts, as desktop calendars have them: Ctrl+N a
// new event, Ctrl+T today, Ctrl+F the event search and Ctrl+1 to Ctrl+4 the
// views in the order the view chooser lists them. They act on a calendar
// page only, where the buttons they stand for are; elsewhere the keys are
// left alone.

#include "host/host.h"

#include "shell/pages/app_bar/app_bar.h"
#include "shell/pages/page_views.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelButtonInput/vantrel_button_input.h"

namespace qim_app_shared::host {

using ui_common::HostCommandKind;

bool Host::shortcut_pressed(vc::VantrelController& controller, std::string_view key, bool shift) {
  if (shift || key.size() != 1 || !ui_common::is_calendar_page(m_shared.page())) return false;
  const char k = key[0];
  if (k == 'f') {
    // The search box of the top bar opens as its button opens it, the field focused.
    if (!m_shared.views) return false;
    const vc::WidgetId box = m_shared.views->top_app_bar.search.button_input;
    auto* search = vc::controller_widget_as<qim::vantrel_widgets::vantrel_button_input::VantrelButtonInput>(controller, box);
    if (!search || !vc::controller_shown_chain(controller, box)) return false;
    search->open_action()();
  } else if (k == 'n' || k == 't') {
    ui_common::host_command_push(*m_shared.shell, {k == 'n' ? HostCommandKind::AddEvent : HostCommandKind::GoToToday, {}, {}});
  } else if (k >= '1' && k <= '4') {
    const auto page = shell::app_bar::view_picker_page(k - '1');
    if (!page) return false;
    ui_common::host_command_push(*m_shared.shell, {HostCommandKind::GoToPage, *page, {}});
  } else {
    return false;
  }
  m_shared.changed = true;
  wake();
  return true;
}

}  // namespace qim_app_shared::host
