/*
 * Carries out the shell's commands: handle() picks a case by the command's kind and either calls a
 * drawer or page-stack helper directly or passes on to go_to_page(), set_theme() or
 * set_language(). The shell state sits behind a lock taken separately for each change. Page moves
 * ask the host for a refresh when something changed, while theme and language are written to the
 * local settings first, and a failed write is reported through the frame without applying the
 * choice.
 */
#include "host/features/navigation_feature.h"

#include "appthemes/app_theme.h"
#include "local_settings/settings_store.h"
#include "shell/drawer_animation/drawer_animation.h"
#include "shell/pages/calendar_pages.h"
#include "shell/pages/page_stack.h"
#include "shell/pages/page_views.h"

namespace qim_app_shared::host {

using shell::pages::DrawerAnimation;
using shell::pages::PageStack;
using ui_common::DrawerEdge;
using ui_common::host_argument;
using ui_common::HostCommandKind;
using ui_common::PageKind;

void NavigationFeature::handle(const ui_common::HostCommand& command, FrameContext& frame) {
  const bool animate = m_host.animate;
  switch (command.kind) {
    case HostCommandKind::OpenDrawer:
      // A command without an edge opens the left drawer.
      DrawerAnimation::set_open(*m_host.shell->lock(), host_argument<DrawerEdge>(command).value_or(DrawerEdge::Left),
                                ui_common::DrawerContent::AppMenu, animate, m_host.now());
      return;
    case HostCommandKind::OpenCalendarDrawer:
      DrawerAnimation::set_open(*m_host.shell->lock(), DrawerEdge::Right, ui_common::DrawerContent::Calendars, animate,
                                m_host.now());
      return;
    case HostCommandKind::CloseDrawer:
      shell::pages::close_drawer(*m_host.shell->lock(), animate, m_host.now());
      return;
    case HostCommandKind::ToggleAppMenu:
      shell::pages::toggle_app_menu(*m_host.shell->lock(), animate, m_host.now());
      return;
    case HostCommandKind::SetTheme:
      // A command that carries no theme is dropped without a change; language and page commands
      // below do the same.
      if (auto theme = host_argument<local_settings::ThemeChoice>(command)) set_theme(*theme, frame);
      return;
    case HostCommandKind::SetLanguage:
      if (auto language = host_argument<languages::Language>(command)) set_language(*language, frame);
      return;
    case HostCommandKind::GoToPage:
      if (auto page = host_argument<PageKind>(command)) go_to_page(*page, frame.controller);
      return;
    case HostCommandKind::GoBack:
      if (PageStack::go_back(*m_host.shell->lock())) m_host.refresh();
      return;
    case HostCommandKind::BackToSettings:
      if (PageStack::open(*m_host.shell->lock(), PageKind::Settings)) m_host.refresh();
      return;
    default:  // another feature's: the owner table never routes it here
      return;
  }
}

void NavigationFeature::go_to_page(PageKind target, qim::vantrel_controller::VantrelController& controller) {
  // The day page opened from the month shows the month's selected day.
  if (target == PageKind::CalendarDay && m_host.views && m_host.page() == PageKind::CalendarMonth) {
    // Has to run before the page stack moves: the condition above tests that the month is still
    // the current page.
    shell::pages::day_page_take_month_selection(controller, *m_host.calendar, m_host.views->calendar_views);
  }
  {
    // A page chosen, also the one shown, ends the search.
    auto shell = m_host.shell->lock();
    const bool searching = shell->search_field_open;
    if (searching) shell::pages::end_search(*shell, m_host.animate, m_host.now());
    // open() stands left of && so that it runs even during a search; with the operands swapped, a
    // running search would skip it and the page would not change. Choosing the page already shown
    // while searching thus still reaches the refresh below, because the search ended.
    if (!PageStack::open(*shell, target) && !searching) return;
  }
  // The block above has released the shell lock by now.
  m_host.refresh();
}

void NavigationFeature::set_theme(local_settings::ThemeChoice choice, FrameContext& frame) {
  // Saved before it is shown: if the write fails, shell and host keep the old theme.
  if (!local_settings::update_local_settings([choice](auto& s) { s.theme = choice; })) {
    frame.settings_failed = true;
    return;
  }
  auto shell = m_host.shell->lock();
  shell->theme = choice;
  shell->dark = appthemes::theme_choice_is_dark(choice);
  m_host.dark = shell->dark;
  shell::pages::close_drawer(*shell, m_host.animate, m_host.now());
}

void NavigationFeature::set_language(languages::Language language, FrameContext& frame) {
  // Choosing the language already saved writes nothing and wakes nobody.
  if (local_settings::load_local_settings().language == language) return;
  if (!local_settings::update_local_settings([language](auto& s) { s.language = language; })) {
    frame.settings_failed = true;
    return;
  }
  wake();
}

}  // namespace qim_app_shared::host
