// The frame phases that belong to the calendar pages.

#include "core/kdCore/realtime_signals.h"
#include "core/kdCore/signed_in_session.h"
#include "host/host.h"
#include "host/onboarding_hints.h"
#include "core/kdSockets/runtime_services.h"
#include "pages/calendar_month/calendar_context.h"
#include "pages/calendar_visibility/visibility_save.h"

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
  const bool calendars_changed = std::exchange(m_shared.account_bound.calendar_change_mark, false);
  // External calendars changed by an operation: the next external step
  // syncs them as if never requested.
  if (std::exchange(m_shared.account_bound.external_refresh_mark, false)) m_shared.account_bound.last_sync_started.reset();
  if (m_calendar_pages.take_calendar_list_results(calendars_changed)) {
    m_shared.changed = true;
    wake();
  }
  // Every frame: the hints follow the lists and the signed-in account.
  event_onboarding::refresh_no_calendars_hint(
      calendar_list_facts(m_calendar_pages.month().calendar_lists->get(), core::horlane::snapshot_signed_in_session()));
}

void Host::hand_off_events() {
  if (!m_calendar_pages.hand_off_events()) return;
  m_shared.changed = true;
  wake();
}

// The drawer's selection follows the signed-in account's stored choice; the
// selection and add-event gestures run with their features.
void Host::apply_calendar_gestures() {
  m_calendar_pages.take_add_event_gestures(*m_shared.calendar, m_shared.shell->lock()->current_page);
  std::string account;
  {
    auto session = kc::client_state_lock();
    const auto snapshot = kc::session_snapshot(session.session());
    if (!snapshot.signed_in()) return;
    account = snapshot.user_uuid;
  }
  auto services = core::kd_sockets::runtime_services();
  if (!services || !services->storage) return;
  auto& restored = m_calendar_pages.visibility();
  const std::string before = restored.account;
  pages::calendar_visibility::restore_visibility_logged(restored, *services->storage, account);
  if (restored.account == before && !restored.save_blocked) return;
  if (pages::calendar_visibility::apply_visibility(restored, m_calendar_pages.month().store)) m_shared.changed = true;
  std::lock_guard lock(m_shared.account_bound.selection_mutex);
  m_shared.account_bound.selection.account = restored.account;
  m_shared.account_bound.selection.visible = restored.visible;
}

// Density runs whatever the page; only the year page seeds the store and loads.
void Host::load_year_density() {
  const bool year_page = m_shared.shell->lock()->current_page == PageKind::CalendarYear;
  if (year_density::year_density_step(*m_year_density, m_calendar_pages.month(), year_page, now())) {
    m_shared.changed = true;
    wake();
  }
}

void Host::load_current_page() { m_calendar_pages.load_month_window(m_shared.page()); }

// Connected calendars follow the calendar pages only while one is shown.
void Host::step_external_calendars() {
  const auto page = m_shared.shell->lock()->current_page;
  if (std::uint8_t(page) > std::uint8_t(ui_common::PageKind::CalendarYear)) return;
  ExternalStepPage shown{std::uint8_t(page), m_shared.calendar->store, m_calendar_pages.month().anchor_date->get()};
  if (external_calendar_step(m_external_calendars, m_shared.account_bound, shown)) {
    m_shared.changed = true;
    wake();
  }
}

}  // namespace qim_app_shared::host
