#include "host/features/calendar/calendar_feature.h"

#include <algorithm>
#include <utility>

#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/client_state.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/runtime_services.h"
#include "event_onboarding/no_calendars_hint.h"
#include "host/app_menu_binding.h"
#include "host/import_command.h"
#include "host/instant_math.h"
#include "host/onboarding_hints.h"
#include "host/settings_account_binding.h"
#include "pages/account_flow/account_flow.h"
#include "pages/calendar_month/calendar_context.h"
#include "pages/calendar_month/month_sync_request.h"
#include "pages/calendar_month/month_poll.h"
#include "pages/calendar_month/month_recovery.h"
#include "pages/calendar_month/month_window.h"
#include "pages/calendar_month/navigation.h"
#include "pages/calendar_visibility/visibility_save.h"
#include "shell/dialogs/external_event_editor/editor_entry_points.h"
#include "shell/dialogs/external_event_editor/editor_save.h"
#include "shell/pages/page_views.h"
#include "vantrel_app/overlay_window/window_overlays.h"

namespace qim_app_shared::host {

namespace kc = core::kd_core;
using ui_common::HostCommand;
using ui_common::HostCommandKind;
using ui_common::PageKind;

namespace {

qim::vantrel_overlay::window::WindowOverlays* window_of(rt::OverlayHandle* overlays) {
  return dynamic_cast<qim::vantrel_overlay::window::WindowOverlays*>(overlays);
}

// Connected calendars and series recovery follow the calendar pages only while one is shown.
bool calendar_page_shown(PageKind page) { return shell::pages::calendar_view_of(page).has_value(); }

}  // namespace

CalendarFeature::CalendarFeature(HostShared& host, realtime_events::RealtimeHostCells& pushed,
                                 pages::account_flow::AccountFlowCells& account)
    : m_host(host), m_pushed(pushed), m_account(account) {
  // A chip tapped in a calendar view opens its card at once: the views and
  // the card are both this feature's, so no command crosses to another.
  m_host.calendar->on_event_tap = [this](const std::string& event_id) {
    m_pages.show_event_detail(event_id);
    wake();
  };
  m_host.calendar->on_add_event_key = [shell = m_host.shell] {
    ui_common::host_command_push(*shell, {HostCommandKind::AddEvent, {}, {}});
  };
  m_host.calendar->on_year_date_tapped = [this](const shell::pages::CalendarDate& day) {
    m_year_tapped_day = day;
    wake();
  };
  // The year view's visible years feed the density load and the connected calendars' year window.
  m_year_density->visible_years = m_external.year_visible_range;
  m_host.calendar->on_visible_years = [cells = m_year_density](int first, int last) {
    year_density::year_density_visible_years(*cells, first, last);
  };
}

void CalendarFeature::frame_step(FramePhase phase, FrameContext& frame) {
  switch (phase) {
    case FramePhase::PushedEvents:
      take_pushed_changes();
      return;
    case FramePhase::DateRequests:
      take_date_requests(frame.controller);
      return;
    case FramePhase::CalendarSettings:
      step_settings_page(frame.overlays);
      return;
    case FramePhase::ResultsTaken:
      take_operation_results();
      take_list_results();
      hand_off_events();
      return;
    case FramePhase::CalendarLists:
      start_list_load();
      return;
    case FramePhase::CalendarWindows:
      load_year_density();
      m_pages.load_month_window(m_host.page());
      return;
    case FramePhase::PageLoads:
      step_external_calendars();
      step_series_recovery(frame.overlays);
      apply_gestures();
      return;
    case FramePhase::PageRouted:
      // The settings page reloads its calendar section on entry.
      settings_page_entry_step(m_management, m_host.page());
      return;
    default:  // not among phases()
      return;
  }
}

// A calendar changed elsewhere: the month page syncs and reloads what the
// sync reports, and the year page's density may load again at once.
void CalendarFeature::take_pushed_changes() {
  if (std::exchange(m_pushed.calendar_sync_requests, 0) == 0) return;
  pages::calendar_month::month_sync_request(m_pages.month());
  m_year_density->deadline.set(std::nullopt);
  m_host.refresh();
}

// A day tapped in the year view, or a month cell's "+N more" count, opens
// the day page on that day, where each of its events shows and opens (the
// go-to-page is queued ahead of the queue this frame takes). The loaded
// window follows the month the shown calendar view stands on, so scrolling
// the month view, paging the day or week view or opening a tapped day shows
// its events.
void CalendarFeature::take_date_requests(qim::vantrel_controller::VantrelController& controller) {
  const auto language = m_host.language;
  auto& month = m_pages.month();
  auto& calendar = *m_host.calendar;
  // The year page opens on the year of the month the other pages stood on.
  const PageKind seen = std::exchange(m_seen_page, m_host.page());
  if (m_host.page() == PageKind::CalendarYear && seen != PageKind::CalendarYear) {
    calendar.show_date_on(PageKind::CalendarYear, month.anchor_date->get());
    m_host.refresh();
  }
  if (const auto day = calendar.month_view.take_opened_day(); day && m_host.page() == PageKind::CalendarMonth) {
    calendar.show_day(shell::pages::CalendarDate{*day});
    ui_common::host_command_push(*m_host.shell, HostCommand{HostCommandKind::GoToPage, PageKind::CalendarDay, {}});
    return;
  }
  if (const auto day = std::exchange(m_year_tapped_day, std::nullopt)) {
    calendar.show_day(*day);
    // The month page, opened after the day page, stands on the tapped day.
    calendar.show_date_on(PageKind::CalendarMonth, *day);
    if (pages::calendar_month::calendar_view_set_month(month, *day, language)) m_host.changed = true;
    ui_common::host_command_push(*m_host.shell, HostCommand{HostCommandKind::GoToPage, PageKind::CalendarDay, {}});
    return;
  }
  if (!m_host.views) return;
  const PageKind page = m_host.page();
  if (!shows_month_loading_page(page)) return;
  const auto shown = shell::pages::calendar_view_month(controller, calendar, page, m_host.views->calendar_views);
  if (!shown) return;
  const auto anchor = month.anchor_date->get();
  if (shown->year() == anchor.year() && shown->month() == anchor.month()) return;
  if (pages::calendar_month::calendar_view_set_month(month, *shown, language)) m_host.changed = true;
}

void CalendarFeature::step_settings_page(rt::OverlayHandle* overlays) {
  auto* window = window_of(overlays);
  if (!window) return;
  m_management.calendars.lists = m_pages.month().calendar_lists;
  if (calendar_management_step(m_management, m_pages.month(), window->handle())) m_host.changed = true;
}

void CalendarFeature::take_operation_results() {
  if (shell::dialogs::calendar::external::external_dialogs_step(m_external_dialogs)) m_host.changed = true;
  if (m_external_dialogs.overlay && shell::dialogs::external_event_editor::external_editor_save_step(
                                        m_external_dialogs.editor, *m_external_dialogs.overlay)) {
    m_host.changed = true;
  }
}

void CalendarFeature::take_list_results() {
  auto& bound = m_host.account_bound;
  const bool calendars_changed = std::exchange(bound.calendar_change_mark, false);
  // External calendars changed by an operation: the next external step
  // syncs them as if never requested.
  if (std::exchange(bound.external_refresh_mark, false)) bound.last_sync_started.reset();
  if (m_pages.take_calendar_list_results(calendars_changed)) m_host.refresh();
  // Every frame: the hints follow the lists and the signed-in account.
  event_onboarding::refresh_no_calendars_hint(
      calendar_list_facts(m_pages.month().calendar_lists->get(), core::horlane::snapshot_signed_in_session()));
}

void CalendarFeature::hand_off_events() {
  if (m_pages.hand_off_events()) m_host.refresh();
}

// Every signed-in page keeps the account's calendar lists loaded; the
// loader itself decides whether a load is due.
void CalendarFeature::start_list_load() {
  if (auto session = core::horlane::snapshot_signed_in_session()) {
    pages::calendar_month::start_calendar_list_load(m_pages.month(), *session, session->user_uuid);
  }
}

// Density runs whatever the page; only the year page seeds the store and loads.
void CalendarFeature::load_year_density() {
  const bool year_page = m_host.page() == PageKind::CalendarYear;
  if (year_density::year_density_step(*m_year_density, m_pages.month(), year_page, m_host.now())) m_host.refresh();
}

void CalendarFeature::step_external_calendars() {
  const auto page = m_host.page();
  if (!calendar_page_shown(page)) return;
  ExternalStepPage shown{std::uint8_t(page), m_host.calendar->store, m_pages.month().anchor_date->get()};
  if (external_calendar_step(m_external, m_host.account_bound, shown)) m_host.refresh();
}

// Pending Google series changes are finished while a calendar page shows;
// a success makes the connected calendars sync on this frame.
void CalendarFeature::step_series_recovery(rt::OverlayHandle* overlays) {
  if (!calendar_page_shown(m_host.page())) return;
  auto* window = window_of(overlays);
  if (!window) return;
  bool sync_now = false;
  if (pages::series_review::series_recovery_step(m_series_recovery, window->handle(), sync_now)) m_host.changed = true;
  if (sync_now) {
    m_host.account_bound.last_sync_started.reset();
    m_host.refresh();
  }
}

// The drawer's selection follows the signed-in account's stored choice; the
// selection and add-event gestures run with their features.
void CalendarFeature::apply_gestures() {
  m_pages.take_add_event_gestures(*m_host.calendar, m_host.page());
  std::string account;
  {
    auto session = kc::client_state_lock();
    const auto snapshot = kc::session_snapshot(session.session());
    if (!snapshot.signed_in()) return;
    account = snapshot.user_uuid;
  }
  auto services = core::kd_sockets::runtime_services();
  if (!services || !services->storage) return;
  auto& restored = m_pages.visibility();
  const std::string before = restored.account;
  pages::calendar_visibility::restore_visibility_logged(restored, *services->storage, account);
  if (restored.account == before && !restored.save_blocked) return;
  if (pages::calendar_visibility::apply_visibility(restored, m_pages.month().store)) m_host.changed = true;
  auto& bound = m_host.account_bound;
  std::lock_guard lock(bound.selection_mutex);
  bound.selection.account = restored.account;
  bound.selection.visible = restored.visible;
}

// A month or agenda view scrolled into another month takes the loaded
// window with it on the next frame (take_date_requests).
bool CalendarFeature::month_scrolled_away() {
  const auto page = m_host.page();
  auto* handle = page == PageKind::CalendarMonth    ? &m_host.calendar->month_view
                 : page == PageKind::CalendarAgenda ? &m_host.calendar->agenda_view
                                                    : nullptr;
  if (!handle) return false;
  const auto visible = handle->lock()->visible_range.month;
  if (!visible) return false;
  const shell::pages::CalendarDate shown{*visible}, anchor = m_pages.month().anchor_date->get();
  return shown.year() != anchor.year() || shown.month() != anchor.month();
}

bool CalendarFeature::needs_frame() {
  const auto page = m_host.page();
  if (calendar_page_shown(page) && external_calendars_need_frame(m_external)) return true;
  if (shell::dialogs::external_event_editor::external_editor_needs_frame(m_external_dialogs.editor)) return true;
  if (pages::series_review::series_recovery_needs_frame(m_series_recovery)) return true;
  auto& month = m_pages.month();
  if (pages::calendar_month::month_results_waiting(month)) return true;
  // A tapped "+N more" opens its day on the next frame (take_date_requests).
  if (m_host.calendar->month_view.lock()->opened_date.has_value()) return true;
  if (month_scrolled_away()) return true;
  // A window load or sync whose pause is over starts in the frame it asks for.
  if (shows_month_loading_page(page)) {
    const auto due = pages::calendar_month::month_loading_next_deadline(month);
    if (due && *due <= month.now()) return true;
  }
  // So does the next try of the calendar changes the services could not take just now.
  if (const auto due = pages::calendar_month::month_recovery_next_try(month); due && *due <= month.now()) return true;
  return page == PageKind::CalendarYear &&
         year_density::year_density_needs_frame(*m_year_density, month, m_host.now());
}

std::optional<rt::Instant> CalendarFeature::next_deadline(rt::Instant now) {
  std::optional<rt::Instant> best;
  auto consider = [&best](rt::Instant candidate) {
    if (!best || candidate < *best) best = candidate;
  };
  const auto page = m_host.page();
  // The year page's next density load.
  if (page == PageKind::CalendarYear) {
    if (auto due = year_density::year_density_next_load(*m_year_density)) consider(std::max(*due, now));
  }
  const auto& month = m_pages.month();
  // An instant on the month page's clock, on the window's.
  auto consider_month = [&](pages::calendar_month::UtcTime due) {
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(due - month.now());
    consider(saturating_add(now, std::max(wait, std::chrono::nanoseconds::zero())));
  };
  // The calendar pages' pending window load or sync (debounce, throttles, retry pauses).
  if (shows_month_loading_page(page)) {
    if (auto due = pages::calendar_month::month_loading_next_deadline(month)) consider_month(*due);
  }
  // The next try of the calendar changes the services could not take just
  // now, whatever the page: the changes are sent from any of them.
  if (auto due = pages::calendar_month::month_recovery_next_try(month)) consider_month(*due);
  return best;
}

void CalendarFeature::reset_for_account() {
  m_year_tapped_day.reset();
  m_pages.reset_for_account();
  m_host.calendar->reset_for_account();
  pages::series_review::series_recovery_reset(m_series_recovery);
  forget_external_calendars(m_external, m_host.calendar->store);
  year_density::year_density_reset(*m_year_density);
}

void CalendarFeature::mount(shell::pages::PageViewsInputs& inputs, rt::OverlayHandle* overlays) {
  m_pages.set_overlays(overlays);
  m_external_dialogs.share_stores(m_external.context);
  m_pages.set_external_editor(m_external_dialogs.editor);
  // The month page's title follows the month from here on; it is made here
  // for the month shown now, in the language the views are built in.
  pages::calendar_month::calendar_view_retitle(m_pages.month(), m_host.language);
  m_management.calendars.lists = m_pages.month().calendar_lists;
  m_management.profile = m_account.profile;
  // The devices page tells when a device was last seen in the zone the
  // signed-in account's calendars are laid out in, once the lists say it.
  m_account.devices->working_zone = [lists = m_pages.month().calendar_lists]() -> std::optional<std::string> {
    const auto cache = lists->get();
    const auto session = core::horlane::snapshot_signed_in_session();
    if (!session || !cache.lists || cache.lists->account != session->user_uuid || !cache.lists->working_zone) {
      return std::nullopt;
    }
    return cache.lists->working_zone->first;
  };
  bind_settings_account(*m_management.settings.account, m_account, m_host.shell);
  add_settings_page_mount(inputs, m_management);
  if (inputs.overlay) {
    inputs.fill_drawer_contents = [this, overlay = *inputs.overlay](shell::drawers::DrawerContents& contents) {
      fill_calendar_drawer(contents, m_management, &m_pages.month(), &m_pages.visibility(), m_external.context, overlay,
                           m_host.language);
      shell::dialogs::calendar::external::bind_add_other_calendar(contents.calendar.actions, m_external_dialogs, overlay);
      bind_import_calendars(contents.calendar.actions, &m_pages.month(), m_external.context, overlay);
      shell::dialogs::external_event_editor::bind_add_external_event(
          contents.calendar.actions, m_external_dialogs.editor, overlay,
          [store = m_host.calendar->store] { return qim::calendar_time::zone_name(store.time_zone()); });
    };
  }
  m_external_dialogs.overlay = inputs.overlay;
}

}  // namespace qim_app_shared::host
