// The commands of the calendar app bars and the event card.

#include "host/features/calendar/calendar_feature.h"

#include "local_settings/settings_store.h"
#include "pages/calendar_month/month_window.h"
#include "pages/calendar_month/navigation.h"
#include "shell/dialogs/demo/animation_demo.h"
#include "shell/drawer_animation/drawer_animation.h"
#include "shell/pages/page_views.h"

namespace qim_app_shared::host {

using ui_common::HostCommandKind;
using ui_common::PageKind;

void CalendarFeature::handle(const ui_common::HostCommand& command, FrameContext& frame) {
  switch (command.kind) {
    case HostCommandKind::ReloadCalendarList: {
      // Cleared, then read again under a second lock: a mark set again in
      // between leaves the lists as they are.
      m_host.shell->lock()->calendar_list_mark = 0;
      const bool still_clear = m_host.shell->lock()->calendar_list_mark == 0;
      if (still_clear) reset_calendar_list();
      return;
    }
    case HostCommandKind::ToggleMonthZoomLock:
      toggle_month_zoom(frame.controller);
      return;
    case HostCommandKind::GoToToday:
      go_to_today();
      return;
    case HostCommandKind::ShowEventDetail:
      m_pages.show_event_detail(command.text);
      return;
    case HostCommandKind::OpenPageMenu:
      m_pages.open_theme_menu();
      return;
    case HostCommandKind::MarkDayOrDemo:
      mark_day_or_demo(frame.controller);
      return;
    case HostCommandKind::AddEvent:
      add_event(frame.controller);
      return;
    default:  // another feature's: the owner table never routes it here
      return;
  }
}

// Drops the loaded calendar lists so their loader fetches them again.
void CalendarFeature::reset_calendar_list() {
  pages::calendar_month::forget_calendar_lists(m_pages.month());
  wake();
}

// "Add Event" on the day the shown calendar page stands on; other pages have
// no add button, so a stray command there is dropped.
void CalendarFeature::add_event(qim::vantrel_controller::VantrelController& controller) {
  const PageKind page = m_host.page();
  if (!ui_common::is_calendar_page(page)) return;
  std::optional<shell::pages::CalendarDate> day;
  if (m_host.views) day = shell::pages::calendar_view_day(controller, *m_host.calendar, page, m_host.views->calendar_views);
  m_pages.open_add_event(day);
}

// The lock is stored first: a preference that could not be written is not
// shown either, so the button never claims what the next start would undo.
void CalendarFeature::toggle_month_zoom(qim::vantrel_controller::VantrelController& controller) {
  if (m_host.page() != PageKind::CalendarMonth) return;
  const bool locked = !m_host.calendar->month_zoom_locked;
  if (!local_settings::update_local_settings([locked](auto& s) { s.calendar_zoom_enabled = locked; })) return;
  m_host.calendar->month_zoom_locked = locked;
  if (m_host.views) shell::pages::month_view_set_zoom_lock(controller, m_host.views->calendar_views, locked);
  m_host.refresh();
}

void CalendarFeature::go_to_today() {
  PageKind page;
  {
    auto shell = m_host.shell->lock();
    shell::pages::DrawerAnimation::close(shell->search_panel, m_host.animate, m_host.now());
    page = shell->current_page;
  }
  if (page == PageKind::CalendarMonth) {
    pages::calendar_month::calendar_page_goto_today(m_pages.month(), m_host.language);
    m_pages.load_month_window(page);
  }
  m_host.calendar->request_today(page);
  m_host.refresh();
}

// The month marks its selected day; elsewhere the animation demo opens.
void CalendarFeature::mark_day_or_demo(qim::vantrel_controller::VantrelController& controller) {
  if (m_host.page() == PageKind::CalendarMonth) {
    if (m_host.views && shell::pages::month_view_mark_day(controller, m_host.views->calendar_views)) wake();
  } else if (m_host.views && m_host.views->overlay) {
    shell::dialogs::demo::open_animation_demo(*m_host.views->overlay, m_host.language);
  }
}

}  // namespace qim_app_shared::host
