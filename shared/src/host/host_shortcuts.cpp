// The program's keyboard shortcuts (the table the app menu lists them from):
// each does what the button it stands for does. They act on a calendar page
// only, where those buttons are; elsewhere the keys are left alone.

#include "host/host.h"

#include "shell/pages/app_bar/app_bar.h"
#include "shell/pages/app_bar/keyboard_shortcuts.h"
#include "shell/pages/page_views.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelButtonInput/vantrel_button_input.h"

namespace qim_app_shared::host {

using ui_common::HostCommandKind;
using shell::app_bar::ShortcutEffect;

bool Host::shortcut_pressed(vc::VantrelController& controller, std::string_view key, bool shift) {
  if (shift || key.size() != 1 || !ui_common::is_calendar_page(m_shared.page())) return false;
  const auto shortcut = shell::app_bar::keyboard_shortcut(key[0]);
  if (!shortcut) return false;
  switch (shortcut->effect) {
    case ShortcutEffect::OpenSearch: {
      // The search box of the top bar opens as its button opens it, the field focused.
      if (!m_shared.views) return false;
      const vc::WidgetId box = m_shared.views->top_app_bar.search.button_input;
      auto* search = vc::controller_widget_as<qim::vantrel_widgets::vantrel_button_input::VantrelButtonInput>(controller, box);
      if (!search || !vc::controller_shown_chain(controller, box)) return false;
      search->open_action()();
      break;
    }
    case ShortcutEffect::AddEvent:
    case ShortcutEffect::GoToToday:
      ui_common::host_command_push(*m_shared.shell, {shortcut->effect == ShortcutEffect::AddEvent
                                                         ? HostCommandKind::AddEvent
                                                         : HostCommandKind::GoToToday,
                                                     {}, {}});
      break;
    case ShortcutEffect::ShowView: {
      const auto page = shell::app_bar::view_picker_page(shortcut->view);
      if (!page) return false;
      ui_common::host_command_push(*m_shared.shell, {HostCommandKind::GoToPage, *page, {}});
      break;
    }
  }
  m_shared.changed = true;
  wake();
  return true;
}

}  // namespace qim_app_shared::host
