// Host::frame: the phases that bring the application up to date, always in
// this order. A phase that belongs to a feature not present yet is an empty
// step in its place; each phase decides for itself whether it has work.

#include "analytics/analytics_upload.h"
#include "analytics/ledger_store.h"
#include "appthemes/app_theme.h"
#include "base/fatal.h"
#include "core/kdCore/native_auth/recovery/background_refresh.h"
#include "core/kdCore/native_auth/recovery/session_restore.h"
#include "core/kdCore/realtime_signals.h"
#include "core/kdCore/services_silence.h"
#include "core/kdCore/signed_in_session.h"
#include "core/wellbeing/controller_hooks.h"
#include "event_onboarding/first_event_progress.h"
#include "event_onboarding/no_calendars_hint.h"
#include "host/host.h"
#include "host/host_features.h"
#include "host/import_command.h"
#include "languages/ui_text.h"
#include "pages/wellbeing_checkin/checkin_dialog.h"
#include "pages/wellbeing_manage/manage_dialog.h"
#include "core/horlane/client_state.h"
#include "pages/calendar_month/failure_policy.h"
#include "pages/calendar_month/month_window.h"
#include "pages/calendar_month/navigation.h"
#include "pages/calendar_month/saved_copy.h"
#include "texts/text_ids.h"
#include "vantrel_app/overlay_window/window_overlays.h"
#include "local_settings/settings_store.h"
#include "pages/contacts/contacts_outcome.h"
#include "pages/contacts/contacts_refresh.h"
#include "pages/peer_profile/peer_profile_state.h"
#include "pages/profile/picture_editor/picture_editor.h"
#include "pages/event_editor/message_dialog.h"
#include "shell/dialogs/external_event_editor/editor_save.h"
#include "pages/sign_in_flow/update_notice.h"
#include "wellbeing/controller/wellbeing_page_controller.h"
#include "shell/pages/page_dispatcher.h"

namespace qim_app_shared::host {

namespace kc = core::kd_core;

rt::HostFrameOutput Host::frame(vc::VantrelController& controller, rt::OverlayHandle* overlays,
                                const rt::HostFrameInput& input) {
  FrameContext f{.controller = controller, .overlays = overlays};
  auto& features = *m_features;
  // Every text of this frame is in the language the views were built in; a
  // newly chosen one arrives with the views rebuilt for it.
  languages::set_frame_language(m_shared.language);
  restore_saved_session();
  follow_analytics_account();
  features.step(FramePhase::PushedEvents, f);
  take_calendar_pushes();
  take_date_requests(controller);
  take_command_queue(f);
  fold_change_signals();
  show_update_notice();
  take_google_sign_in_result();
  take_password_reset_result();
  take_email_sign_in_result();
  take_verification_results();
  step_public_identity_onboarding();
  step_calendar_settings_page(overlays);
  follow_stored_session();
  read_session_gate(f);
  reset_on_account_switch(f);
  present_due_reminders();
  features.step(FramePhase::Notifications, f);
  sync_drawer_header();
  write_gate_page(f);
  tell_offline(overlays);
  features.step(FramePhase::PeopleResults, f);
  take_calendar_operation_results();
  take_calendar_list_results();
  hand_off_events();
  start_signed_in_loads(f);
  load_year_density();
  features.step(FramePhase::ContactsPageLoad, f);
  load_current_page();
  features.step(FramePhase::ShownPageLoads, f);
  step_external_calendars();
  step_series_recovery(overlays);
  apply_calendar_gestures();
  run_host_commands(controller, overlays, f);
  route_page(f);
  enter_settings_pages();
  return end_frame(controller, overlays, input, f);
}

// The stored session is taken up once per process.
void Host::restore_saved_session() { kc::native_auth::restore_saved_session(); }

void Host::follow_analytics_account() {
  std::string account;
  {
    auto session = kc::client_state_lock();
    if (!session->user_uuid.empty()) {
      account = session->user_uuid;
    } else if (session->checkpoint) {
      account = session->checkpoint->user_uuid;
    }
  }
  if (account == m_analytics_account) return;
  analytics::ledger_set_account(account);
  analytics::start_analytics_upload();
  m_analytics_account = std::move(account);
}

// A calendar changed elsewhere: the month page syncs and reloads what the
// sync reports, and the year page's density may load again at once.
void Host::take_calendar_pushes() {
  if (std::exchange(m_features->realtime.cells().calendar_sync_requests, 0) == 0) return;
  pages::calendar_month::month_sync_request(m_calendar_pages.month());
  m_year_density->deadline.set(std::nullopt);
  m_shared.refresh();
}

// A day tapped in the year view, or a month cell's "+N more" count, opens
// the day page on that day, where each of its events shows and opens (the
// go-to-page is queued ahead of the queue this frame takes). The loaded
// window follows the month the shown calendar view stands on, so scrolling
// the month view, paging the day or week view or opening a tapped day shows
// its events.
void Host::take_date_requests(vc::VantrelController& controller) {
  const auto language = m_shared.language;
  auto& month = m_calendar_pages.month();
  if (const auto day = m_shared.calendar->month_view.take_opened_day();
      day && m_shared.shell->lock()->current_page == PageKind::CalendarMonth) {
    m_shared.calendar->show_day(shell::pages::CalendarDate{*day});
    ui_common::host_command_push(
        *m_shared.shell, HostCommand{ui_common::HostCommandKind::GoToPage, PageKind::CalendarDay, {}});
    return;
  }
  if (const auto day = std::exchange(m_year_tapped_day, std::nullopt)) {
    m_shared.calendar->show_day(*day);
    if (pages::calendar_month::calendar_view_set_month(month, *day, language)) m_shared.changed = true;
    ui_common::host_command_push(
        *m_shared.shell, HostCommand{ui_common::HostCommandKind::GoToPage, PageKind::CalendarDay, {}});
    return;
  }
  if (!m_shared.views) return;
  const PageKind page = m_shared.shell->lock()->current_page;
  if (!shows_month_loading_page(page)) return;
  const auto shown = shell::pages::calendar_view_month(controller, *m_shared.calendar, page, m_shared.views->calendar_views);
  if (!shown) return;
  const auto anchor = month.anchor_date->get();
  if (shown->year() == anchor.year() && shown->month() == anchor.month()) return;
  if (pages::calendar_month::calendar_view_set_month(month, *shown, language)) m_shared.changed = true;
}

void Host::take_command_queue(FrameScope& f) { f.commands = ui_common::host_command_take_all(*m_shared.shell); }

void Host::fold_change_signals() {
  kc::take_client_state_changed();
  // A hint that changed shows or hides on this frame.
  const bool hint_changed = event_onboarding::take_onboarding_hint_changed();
  if (event_onboarding::take_first_event_progress_saved() || hint_changed) m_shared.changed = true;
}

void Host::show_update_notice() { pages::sign_in_flow::show_update_notice(m_sign_in.login->overlay); }
void Host::take_google_sign_in_result() { pages::account_flow::google_sign_in_step(m_account_flow, m_sign_in); }
void Host::take_password_reset_result() { pages::account_flow::password_reset_step(m_account_flow); }
void Host::take_email_sign_in_result() { go_after_sign_in(pages::sign_in_flow::take_email_sign_in_result(m_sign_in)); }
void Host::take_verification_results() { go_after_sign_in(pages::sign_in_flow::take_verification_results(m_sign_in)); }
void Host::step_public_identity_onboarding() {
  pages::sign_in_flow::step_public_identity_onboarding(m_sign_in);
  go_after_sign_in(pages::sign_in_flow::take_account_setup_result(m_sign_in));
}

void Host::go_after_sign_in(std::optional<pages::sign_in_flow::SignInRoute> route) {
  using pages::sign_in_flow::SignInRoute;
  if (!route) return;
  PageKind page = ui_common::landing_page(m_shared.routing.remembered());
  if (*route == SignInRoute::Verify) page = PageKind::Verify;
  if (*route == SignInRoute::Onboarding) page = PageKind::Onboarding;
  if (*route == SignInRoute::Login) page = PageKind::Login;
  ui_common::host_command_push(*m_shared.shell, HostCommand{ui_common::HostCommandKind::GoToPage, page, {}});
  ui_common::host_command_push(*m_shared.shell, HostCommand{ui_common::HostCommandKind::CloseDrawer, {}, {}});
  m_shared.changed = true;
}
void Host::step_calendar_settings_page(rt::OverlayHandle* overlays) {
  auto* window = dynamic_cast<qim::vantrel_overlay::window::WindowOverlays*>(overlays);
  if (!window) return;
  m_calendar_management.calendars.lists = m_calendar_pages.month().calendar_lists;
  if (calendar_management_step(m_calendar_management, m_calendar_pages.month(), window->handle())) m_shared.changed = true;
}

// A sign-out in another window on the same data folder shows here at once.
void Host::follow_stored_session() { m_stored_session_watch.step(); }

void Host::read_session_gate(FrameScope& f) {
  auto session = kc::client_state_lock();
  f.gate = session_gate_read(session.session());
}

void Host::reset_on_account_switch(const FrameScope& f) {
  if (!account_switch_reset(m_account, m_shared.account_bound, f.gate.account_key)) return;
  m_shared.changed = true;
  wake();
}

// The drawer's profile header follows the session.
void Host::sync_drawer_header() { pages::account_flow::header_profile_step(m_account_flow); }

void Host::write_gate_page(const FrameScope& f) {
  auto shell = m_shared.shell->lock();
  shell->current_page = session_gate_page(f.gate, shell->current_page, m_shared.routing.remembered());
}

// A start without the services shows the stored session's pages from the
// caches; one message says why nothing new arrives.
void Host::tell_offline(rt::OverlayHandle* overlays) {
  bool offline = false;
  {
    auto session = kc::client_state_lock();
    offline = session->offline;
  }
  if (!offline) {
    m_offline_told_on = nullptr;
    return;
  }
  auto* window = dynamic_cast<qim::vantrel_overlay::window::WindowOverlays*>(overlays);
  if (!window || !m_shared.views || m_offline_told_on == window->handle().runtime.get()) return;
  m_offline_told_on = window->handle().runtime.get();
  pages::event_editor::show_message_dialog(window->handle(), languages::ui_text(texts::program::offline),
                                           languages::ui_text(texts::program::you_are_offline_showing));
  m_shared.changed = true;
}

void Host::file_dropped(const std::string& path) {
  if (!is_calendar_file_name(path)) return;
  open_calendar_file(path);
}

void Host::open_calendar_file(std::filesystem::path path) { m_features->import_export.open_calendar_file(std::move(path)); }

void Host::take_calendar_operation_results() {
  if (shell::dialogs::calendar::external::external_dialogs_step(m_external_dialogs)) m_shared.changed = true;
  if (m_external_dialogs.overlay &&
      shell::dialogs::external_event_editor::external_editor_save_step(m_external_dialogs.editor, *m_external_dialogs.overlay)) {
    m_shared.changed = true;
  }
}
void Host::start_signed_in_loads(FrameScope& f) {
  // Every signed-in page keeps the account's calendar lists loaded; the
  // loader itself decides whether a load is due.
  if (auto session = core::horlane::snapshot_signed_in_session()) {
    pages::calendar_month::start_calendar_list_load(m_calendar_pages.month(), *session, session->user_uuid);
  }
  m_features->step(FramePhase::SignedInLoads, f);
  kc::native_auth::start_requested_session_refresh();
}

void Host::run_host_commands(vc::VantrelController& controller, rt::OverlayHandle* overlays, FrameScope& f) {
  while (!f.commands.empty()) {
    const HostCommand command = std::move(f.commands.front());
    f.commands.pop_front();
    run_host_command(command, controller, overlays, f);
  }
}

void Host::route_page(const FrameScope& f) {
  const auto page = m_shared.shell->lock()->current_page;
  m_shared.routing.route(page, f.gate.signed_in || f.gate.restored, now());
}

// The settings page reloads its calendar section on entry; the account pages
// load the account's details while shown, and an account action that ended
// the session leaves for the sign-in page.
void Host::enter_settings_pages() {
  const auto page = m_shared.shell->lock()->current_page;
  settings_page_entry_step(m_calendar_management, page);
  const bool shown = page == PageKind::Settings || page == PageKind::LinkedDevices;
  if (pages::account_flow::account_pages_step(m_account_flow, shown, m_shared.language)) {
    go_after_sign_in(pages::sign_in_flow::SignInRoute::Login);
  }
}

rt::HostFrameOutput Host::end_frame(vc::VantrelController& controller, rt::OverlayHandle*,
                                   const rt::HostFrameInput& input, FrameScope& f) {
  auto theme = theme_palette();
  const bool language_changed = local_settings::load_local_settings().language != m_shared.language;
  if (theme != m_views_theme || language_changed || f.settings_failed) {
    return {.theme = theme, .dark = m_shared.dark, .rebuild_views = true};
  }
  const bool work_pending = m_shared.changed || m_shared.demand.any();
  m_shared.changed = false;
  if (!m_shared.views) qim::fatal("shell widgets should be built before sync");
  shell::pages::DispatchFrame frame;
  frame.metrics = {input.viewport_width, input.viewport_height, input.scale, {}, input.maximized, input.always_on_top};
  frame.frameless = m_mode == rt::WindowFrameMode::Frameless;
  frame.refresh = work_pending;
  frame.language = m_shared.language;
  frame.animate_drawers = m_shared.animate;
  frame.icons.month_title = m_calendar_pages.month().month_title->get().first;
  frame.icons.zoom_locked = m_shared.calendar->month_zoom_locked;
  if (const auto& detail = m_features->wellbeing.detail_page(); detail->state) frame.habit_title = detail->state->title;
  frame.offline = kc::shows_offline(kc::client_state_lock().session());
  if (frame.offline) frame.offline_updated = pages::calendar_month::saved_copy_time_text(m_calendar_pages.month());
  m_features->step(FramePhase::BeforeDispatch, f);
  m_shared.shell->lock()->redraw = false;  // this pass places the panels where they are now
  const bool dark = shell::pages::page_dispatcher_sync(controller, m_shared.shell, *m_shared.views, frame);
  // The calendar lists of the signed-in account are loaded by their feature.
  if (f.gate.signed_in && f.gate.account_key && m_survey_offer &&
      m_survey_offered.insert(*f.gate.account_key).second) {
    m_survey_offer(*f.gate.account_key);
  }
  m_features->step(FramePhase::AfterDispatch, f);
  return {.theme = theme, .dark = dark, .rebuild_views = false};
}

}  // namespace qim_app_shared::host
