// The frame phases that belong to the calendar pages.

#include "core/kdCore/signed_in_session.h"
#include "host/host.h"

#include <utility>

namespace qim_app_shared::host {

namespace kc = core::kd_core;

void Host::present_due_reminders() {
  std::string owner;
  {
    auto session = kc::client_state_lock();
    const auto snapshot = kc::session_snapshot(session.session());
    if (snapshot.signed_in()) owner = snapshot.user_uuid;
  }
  m_calendar_pages.present_due_reminders(owner);
}

void Host::take_calendar_list_results() {
  const bool calendars_changed = std::exchange(m_account_bound.calendar_change_mark, false);
  if (m_calendar_pages.take_calendar_list_results(calendars_changed)) {
    m_changed = true;
    wake();
  }
}

void Host::hand_off_events() {
  if (!m_calendar_pages.hand_off_events()) return;
  m_changed = true;
  wake();
}

void Host::load_current_page() { m_calendar_pages.load_month_window(m_shell->lock()->current_page); }

}  // namespace qim_app_shared::host
