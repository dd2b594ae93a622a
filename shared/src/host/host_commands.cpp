// The host commands of a frame, executed in queue order. Every kind has its
// arm: a kind added without one fails the build (the host's folder compiles
// with -Werror=switch) instead of being dropped.

#include "appthemes/app_theme.h"
#include "base/log.h"
#include "host/host.h"
#include "host/host_features.h"
#include "local_settings/settings_store.h"
#include "pages/calendar_month/month_window.h"
#include "pages/calendar_month/navigation.h"
#include "shell/drawer_animation/drawer_animation.h"
#include "shell/pages/page_stack.h"
#include "shell/dialogs/demo/animation_demo.h"

namespace qim_app_shared::host {

using shell::pages::DrawerAnimation;
using ui_common::DrawerEdge;
using ui_common::host_argument;
using ui_common::HostCommandKind;
using ui_common::PageKind;
using shell::pages::PageStack;

void Host::run_host_command(const HostCommand& command, vc::VantrelController& controller, rt::OverlayHandle*,
                            FrameScope& f) {
  // A kind that a feature owns is finished here, so the switch below runs just the host's own
  // commands.
  if (auto* feature = m_features->command_owner(command.kind)) {
    feature->handle(command, f);
    return;
  }
  switch (command.kind) {
    case HostCommandKind::OpenDrawer:
      // A command without an edge opens the left drawer. The temporary lock lives until the end of
      // the full statement, so the shell stays locked for the whole set_open call.
      DrawerAnimation::set_open(*m_shared.shell->lock(), host_argument<DrawerEdge>(command).value_or(DrawerEdge::Left),
                                ui_common::DrawerContent::AppMenu, m_shared.animate, now());
      return;
    case HostCommandKind::OpenCalendarDrawer:
      DrawerAnimation::set_open(*m_shared.shell->lock(), DrawerEdge::Right, ui_common::DrawerContent::Calendars, m_shared.animate,
                                now());
      return;
    case HostCommandKind::CloseDrawer:
      shell::pages::close_drawer(*m_shared.shell->lock(), m_shared.animate, now());
      return;
    case HostCommandKind::ToggleAppMenu:
      shell::pages::toggle_app_menu(*m_shared.shell->lock(), m_shared.animate, now());
      return;
    case HostCommandKind::ReloadCalendarList: {
      bool still_clear = false;
      {
        auto shell = m_shared.shell->lock();
        shell->calendar_list_mark = 0;
        still_clear = shell->calendar_list_mark == 0;
      }
      if (still_clear) reset_calendar_list();
      return;
    }
    case HostCommandKind::ToggleMonthZoomLock:
      toggle_month_zoom_command(controller);
      return;
    case HostCommandKind::SetTheme:
      // A command whose argument is missing or of another type is dropped without touching the
      // settings.
      if (auto theme = host_argument<local_settings::ThemeChoice>(command)) set_theme_command(*theme, f);
      return;
    case HostCommandKind::SetLanguage:
      if (auto language = host_argument<languages::Language>(command)) set_language_command(*language, f);
      return;
    case HostCommandKind::GoToPage: {
      const auto page = host_argument<PageKind>(command);
      if (!page) return;
      const PageKind target = *page;
      // Going from month to day carries the month's selected day over. This has to happen before
      // PageStack::open below, while current_page still says CalendarMonth.
      if (target == PageKind::CalendarDay && m_shared.views && m_shared.shell->lock()->current_page == PageKind::CalendarMonth) {
        shell::pages::day_page_take_month_selection(controller, *m_shared.calendar, m_shared.views->calendar_views);
      }
      {
        // A page chosen, also the one shown, ends the search.
        auto shell = m_shared.shell->lock();
        // Read before end_search, which closes the field; the test below needs to know whether a
        // search was up.
        const bool searching = shell->search_field_open;
        if (searching) shell::pages::end_search(*shell, m_shared.animate, now());
        // open runs in either case, as the left operand. If it reports no change but a search was
        // ended, control still goes on to mark the change and wake; a return here would leave the
        // closed search undrawn.
        if (!PageStack::open(*shell, target) && !searching) return;
      }
      m_shared.changed = true;
      wake();
      return;
    }
    case HostCommandKind::GoBack:
      if (!PageStack::go_back(*m_shared.shell->lock())) return;
      m_shared.changed = true;
      wake();
      return;
    case HostCommandKind::GoToToday: {
      PageKind page;
      {
        auto shell = m_shared.shell->lock();
        DrawerAnimation::close(shell->search_panel, m_shared.animate, now());
        // Copied under the lock, so the steps below work on one page without holding the shell.
        page = shell->current_page;
      }
      // The month page moves its own state to today first and then loads the window for the month
      // it landed on; in the other order the load would be for the month being left.
      if (page == PageKind::CalendarMonth) {
        pages::calendar_month::calendar_page_goto_today(m_calendar_pages.month(), m_shared.language);
        m_calendar_pages.load_month_window(page);
      }
      // Made for whichever page is shown, the month page included, after its own move above.
      m_shared.calendar->request_today(page);
      m_shared.changed = true;
      wake();
      return;
    }
    case HostCommandKind::ShowEventDetail:
      m_calendar_pages.show_event_detail(command.text);
      return;
    case HostCommandKind::OpenPageMenu:
      m_calendar_pages.open_theme_menu();
      return;
    // One command with two meanings. On the month page it marks a day and wakes if the view
    // reports a change; before the views exist it does nothing there and does not fall back to the
    // demo. Elsewhere it opens the animation demo, provided the views have an overlay.
    case HostCommandKind::MarkDayOrDemo:
      if (m_shared.shell->lock()->current_page == PageKind::CalendarMonth) {
        if (m_shared.views && shell::pages::month_view_mark_day(controller, m_shared.views->calendar_views)) wake();
      } else if (m_shared.views && m_shared.views->overlay) {
        shell::dialogs::demo::open_animation_demo(*m_shared.views->overlay, m_shared.language);
      }
      return;
    case HostCommandKind::AddEvent:
      add_event_command(controller);
      return;
    // Run by their features (host_features.cpp).
    case HostCommandKind::OpenPdfExport:
    case HostCommandKind::RefreshWellbeing:
    case HostCommandKind::RefreshHabitDetail:
    case HostCommandKind::SelectWellbeingSection:
    case HostCommandKind::WellbeingNew:
    case HostCommandKind::OpenHistoryRange:
    case HostCommandKind::SetWellbeingView:
      return;
    case HostCommandKind::BackToSettings:
      // Opens Settings by name instead of stepping through the history, as navigate_back does from
      // LinkedDevices.
      if (!PageStack::open(*m_shared.shell->lock(), PageKind::Settings)) return;
      m_shared.changed = true;
      wake();
      return;
  }
}

// Drops the loaded calendar lists so their loader fetches them again.
void Host::reset_calendar_list() {
  pages::calendar_month::forget_calendar_lists(m_calendar_pages.month());
  wake();
}

// "Add Event" on the day the shown calendar page stands on; other pages have
// no add button, so a stray command there is dropped.
void Host::add_event_command(vc::VantrelController& controller) {
  const PageKind page = m_shared.shell->lock()->current_page;
  if (!ui_common::is_calendar_page(page)) return;
  // Stays empty until the views are built; the add dialog is opened even so, without a day.
  std::optional<shell::pages::CalendarDate> day;
  if (m_shared.views) day = shell::pages::calendar_view_day(controller, *m_shared.calendar, page, m_shared.views->calendar_views);
  m_calendar_pages.open_add_event(day);
}

// The lock is stored first: a preference that could not be written is not
// shown either, so the button never claims what the next start would undo.
void Host::toggle_month_zoom_command(vc::VantrelController& controller) {
  // The lock belongs to the month page, so a command arriving on another page changes neither the
  // setting nor the view.
  if (m_shared.shell->lock()->current_page != PageKind::CalendarMonth) return;
  // Computed once and used for the store, the shared flag and the widget, so the three agree. From
  // unlocked, locked becomes true and calendar_zoom_enabled is written as true.
  const bool locked = !m_shared.calendar->month_zoom_locked;
  if (!local_settings::update_local_settings([locked](auto& s) { s.calendar_zoom_enabled = locked; })) return;
  m_shared.calendar->month_zoom_locked = locked;
  // Without views the shared flag alone is set; build_views hands the calendar contexts that hold
  // it to the views it builds.
  if (m_shared.views) shell::pages::month_view_set_zoom_lock(controller, m_shared.views->calendar_views, locked);
  m_shared.changed = true;
  wake();
}

// Stores the choice before showing it. If the write fails, the frame is flagged with
// settings_failed, and the shell's theme and the open drawer stay as they were.
void Host::set_theme_command(local_settings::ThemeChoice choice, FrameScope& f) {
  if (!local_settings::update_local_settings([choice](auto& s) { s.theme = choice; })) {
    f.settings_failed = true;
    return;
  }
  // Held to the end, so no other holder of the lock sees the new theme with the old darkness.
  // theme_palette picks up the new choice on its next call.
  auto shell = m_shared.shell->lock();
  shell->theme = choice;
  shell->dark = appthemes::theme_choice_is_dark(choice);
  m_shared.dark = shell->dark;
  shell::pages::close_drawer(*shell, m_shared.animate, now());
}

// Only stores the language and leaves m_shared.language alone on purpose: that difference is what
// needs_frame looks for, and build_views settles it. Setting the shared value here would hide the
// change from needs_frame.
void Host::set_language_command(languages::Language language, FrameScope& f) {
  // Choosing the stored language again costs neither a write nor a wake.
  if (local_settings::load_local_settings().language == language) return;
  if (!local_settings::update_local_settings([language](auto& s) { s.language = language; })) {
    f.settings_failed = true;
    return;
  }
  wake();
}

}  // namespace qim_app_shared::host
