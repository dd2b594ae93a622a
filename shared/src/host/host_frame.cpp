// Host::frame: the steps that bring the application up to date, always in
// this order: the host's own (the session, its gate, the command queue, the
// routing, the sync) and between them the stages its features take part in
// (host_feature.h says why each stands where it does). Each step decides
// for itself whether it has work.

#include "analytics/analytics_upload.h"
#include "analytics/ledger_store.h"
#include "base/fatal.h"
#include "core/kdCore/native_auth/recovery/background_refresh.h"
#include "core/kdCore/native_auth/recovery/session_restore.h"
#include "core/kdCore/services_silence.h"
#include "core/kdCore/signed_in_session.h"
#include "event_onboarding/first_event_progress.h"
#include "event_onboarding/no_calendars_hint.h"
#include "host/host.h"
#include "host/host_features.h"
#include "host/import_command.h"
#include "languages/ui_text.h"
#include "local_settings/settings_store.h"
#include "pages/calendar_month/calendar_context.h"
#include "pages/calendar_month/saved_copy.h"
#include "pages/event_editor/event_messages/message_dialog.h"
#include "pages/wellbeing/habit_detail/habit_detail_state.h"
#include "platform/events/runtime_event_proxy.h"
#include "shell/pages/calendar_pages.h"
#include "shell/pages/page_dispatcher.h"
#include "shell/pages/page_views.h"
#include "texts/text_ids.h"
#include "vantrel_app/native/network_service.h"
#include "vantrel_app/overlay_window/window_overlays.h"

namespace qim_app_shared::host {

namespace kc = core::kd_core;
using ui_common::PageKind;

rt::HostFrameOutput Host::frame(vc::VantrelController& controller, rt::OverlayHandle* overlays,
                                const rt::HostFrameInput& input) {
  FrameContext f{.controller = controller, .overlays = overlays};
  auto& features = *m_features;
  // Every text of this frame is in the language the views were built in; a
  // newly chosen one arrives with the views rebuilt for it.
  languages::set_frame_language(m_shared.language);
  restore_saved_session();
  follow_analytics_account();
  release_uploads_once_shown();
  features.step(FramePhase::PushedEvents, f);
  features.step(FramePhase::DateRequests, f);
  take_command_queue(f);
  fold_change_signals();
  features.step(FramePhase::SignInResults, f);
  features.step(FramePhase::CalendarSettings, f);
  follow_stored_session();
  read_session_gate(f);
  reset_on_account_switch(f);
  features.step(FramePhase::AccountKnown, f);
  write_gate_page(f);
  tell_offline(overlays);
  features.step(FramePhase::ResultsTaken, f);
  features.step(FramePhase::CalendarLists, f);
  features.step(FramePhase::ProfileLoads, f);
  kc::native_auth::start_requested_session_refresh();
  features.step(FramePhase::CalendarWindows, f);
  features.step(FramePhase::PageLoads, f);
  run_host_commands(f);
  route_page(f);
  features.step(FramePhase::PageRouted, f);
  return end_frame(input, f);
}

// The stored session is taken up once per process; its account's saved copy
// is read meanwhile, ahead of the first calendar page.
void Host::restore_saved_session() {
  if (auto account = kc::native_auth::restore_saved_session()) pages::calendar_month::read_saved_copy_ahead(*account);
}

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

// The start held the uploads and the services' requests until its first
// frame is on screen; the frame after it sends what waited meanwhile.
void Host::release_uploads_once_shown() {
  if (m_uploads_released || !qim::vantrel_app::main_window_first_frame_shown()) return;
  m_uploads_released = true;
  qim::vantrel_app::native::release_held_requests();
  analytics::release_analytics_uploads();
}

void Host::take_command_queue(FrameContext& f) { f.commands = ui_common::host_command_take_all(*m_shared.shell); }

void Host::fold_change_signals() {
  kc::take_client_state_changed();
  // A hint that changed shows or hides on this frame.
  const bool hint_changed = event_onboarding::take_onboarding_hint_changed();
  if (event_onboarding::take_first_event_progress_saved() || hint_changed) m_shared.changed = true;
}

// A sign-out in another window on the same data folder shows here at once.
void Host::follow_stored_session() { m_stored_session_watch.step(); }

void Host::read_session_gate(FrameContext& f) {
  auto session = kc::client_state_lock();
  f.gate = session_gate_read(session.session());
}

void Host::reset_on_account_switch(const FrameContext& f) {
  if (!account_switch_reset(m_account, m_shared.account_bound, f.gate.account_key)) return;
  m_shared.refresh();
}

void Host::write_gate_page(const FrameContext& f) {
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

// The frame's commands in queue order, each run by the feature that owns its kind.
void Host::run_host_commands(FrameContext& f) {
  while (!f.commands.empty()) {
    const HostCommand command = std::move(f.commands.front());
    f.commands.pop_front();
    m_features->command_owner(command.kind).handle(command, f);
  }
}

void Host::route_page(const FrameContext& f) {
  m_shared.routing.route(m_shared.page(), f.gate.signed_in || f.gate.restored, now());
}

rt::HostFrameOutput Host::end_frame(const rt::HostFrameInput& input, FrameContext& f) {
  auto theme = theme_palette();
  const bool language_changed = local_settings::load_local_settings().language != m_shared.language;
  if (theme != m_views_theme || language_changed || f.settings_failed) {
    return {.theme = theme, .dark = m_shared.dark, .rebuild_views = true};
  }
  const bool work_pending = m_shared.changed || m_shared.demand.any();
  m_shared.changed = false;
  if (!m_shared.views) qim::fatal("shell widgets should be built before sync");
  auto& month = m_features->calendar.page_state().month();
  shell::pages::DispatchFrame frame;
  frame.metrics = {input.viewport_width, input.viewport_height, input.scale, {}, input.maximized, input.always_on_top};
  frame.frameless = m_mode == rt::WindowFrameMode::Frameless;
  frame.refresh = work_pending;
  frame.language = m_shared.language;
  frame.animate_drawers = m_shared.animate;
  frame.icons.month_title = month.month_title->get().first;
  frame.icons.zoom_locked = m_shared.calendar->month_zoom_locked;
  if (const auto& detail = m_features->wellbeing.detail_page(); detail->state) frame.habit_title = detail->state->title;
  frame.offline = kc::shows_offline(kc::client_state_lock().session());
  if (frame.offline) {
    // Each page's mark dates what it shows: the habits' cache on the
    // wellbeing pages, the calendar's saved copy elsewhere.
    const PageKind page = m_shared.page();
    if (page == PageKind::Wellbeing || page == PageKind::WellbeingHabitDetail) {
      if (const auto at = m_features->wellbeing.habits_updated_ms()) {
        frame.offline_updated = pages::calendar_month::updated_time_text(
            month, pages::calendar_month::UtcTime(std::chrono::milliseconds(*at)), m_shared.language);
      }
    } else {
      frame.offline_updated = pages::calendar_month::saved_copy_time_text(month, m_shared.language);
    }
  }
  m_features->step(FramePhase::PagesSynced, f);
  m_shared.shell->lock()->redraw = false;  // this pass places the panels where they are now
  const bool dark = shell::pages::page_dispatcher_sync(f.controller, m_shared.shell, *m_shared.views, frame);
  if (f.gate.signed_in && f.gate.account_key && m_survey.offer && m_survey.offered.insert(*f.gate.account_key).second) {
    m_survey.offer(*f.gate.account_key);
  }
  m_features->step(FramePhase::AfterSync, f);
  return {.theme = theme, .dark = dark, .rebuild_views = false};
}

}  // namespace qim_app_shared::host
