/*
 * Connects the framework's window life cycle to the shared application state: settings, session,
 * sliding panels and page views. attach_services loads the stored settings, then restores the
 * session, and picks the landing page last because it depends on both. build_views turns that
 * state into widgets and remembers which theme they were built with. Between frames, needs_frame
 * asks one source after another whether work is waiting, while Escape and back edit the shell
 * record, mark it changed and wake the loop. The shell lock is released before a helper such as
 * theme_palette takes it.
 */
#include "host/host.h"

#include "appthemes/app_theme.h"
#include "core/kdCore/realtime_signals.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdCore/transport_context.h"
#include "core/kdSockets/native/native_runtime_services.h"
#include "core/kdSockets/runtime_services.h"
#include "event_onboarding/first_event_progress.h"
#include "event_onboarding/no_calendars_hint.h"
#include "host/feedback_binding.h"
#include "host/host_features.h"
#include "host/window_icon.h"
#include "languages/language_locale.h"
#include "languages/ui_text.h"
#include "local_settings/settings_store.h"
#include "pages/account_flow/account_flow.h"
#include "shell/drawer_animation/drawer_animation.h"
#include "shell/pages/calendar_pages.h"
#include "shell/pages/page_area.h"
#include "shell/pages/page_stack.h"
#include "shell/pages/page_views.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/native/runtime_services.h"
#include "vantrel_app/overlay_window/window_overlays.h"
#include "vantrel_theme/theme.h"

namespace qim_app_shared::host {

namespace ks = core::kd_sockets;
namespace kc = core::kd_core;
using shell::pages::DrawerAnimation;
using shell::pages::PageStack;

// m_features receives a reference to m_shared, so m_shared must stay declared before it in the
// class. Members are built in declaration order and destroyed in reverse, which keeps the shared
// state alive for as long as the features are.
Host::Host(rt::WindowFrameMode mode) : m_mode(mode), m_features(std::make_unique<HostFeatures>(m_shared)) {
  m_theme = std::make_shared<const qim::vantrel_theme::Theme>(appthemes::app_theme_build(appthemes::ThemeChoice::classic_light));
  m_shared.account_bound.resets.push_back([this] {
    m_features->reset_for_account();
    return true;
  });
  add_feedback_frame_demand(m_shared.demand);
}

// Defined here, where HostFeatures is a complete type: host.h merely forward-declares it, and a
// unique_ptr cannot delete an incomplete type.
Host::~Host() = default;

// The host:: qualifier picks the free function; the bare name would find this member again and
// recurse.
std::shared_ptr<const qim::platform::WindowIcon> Host::window_icon() { return host::window_icon(); }

std::string Host::locale() { return languages::language_region_locale(m_shared.language); }

// Builds a palette on every call and compares it by content with the last one handed out. Equal
// content returns the old pointer, so callers can detect a theme change by comparing pointers.
std::shared_ptr<const qim::vantrel_theme::Theme> Host::theme_palette() {
  const auto choice = m_shared.shell->lock()->theme;
  auto built = appthemes::app_theme_build(choice);
  if (!m_theme || !appthemes::app_theme_eq(*m_theme, built)) {
    m_theme = std::make_shared<const qim::vantrel_theme::Theme>(std::move(built));
  }
  return m_theme;
}

void Host::apply_settings(const local_settings::LocalSettings& settings) {
  const bool dark = appthemes::theme_choice_is_dark(settings.theme);
  {
    auto shell = m_shared.shell->lock();
    shell->theme = settings.theme;
    shell->dark = dark;
  }
  m_shared.dark = dark;
  theme_palette();
  m_shared.routing.set_remembered(settings.last_viewed_page);
  m_shared.language = settings.language;
  languages::set_frame_language(m_shared.language);
  // Despite its name, calendar_zoom_enabled stores the lock itself: true means locked.
  // toggle_month_zoom_command writes it with the same sense, so both places must change together.
  m_shared.calendar->month_zoom_locked = settings.calendar_zoom_enabled;
}

void Host::attach_services(std::shared_ptr<qim::vantrel_app::native::RuntimeServices> services) {
  if (services) {
    // Copied into the callback below, which outlives this call, and tested there on each wake
    // because the services may carry no waker.
    auto waker = services->waker;
    ks::attach_runtime_services(ks::make_native_runtime_services(services->network, services->secure_storage,
                                                                 [waker] {
                                                                   if (waker) waker->wake();
                                                                 },
                                                                 services->realtime));
  }
  // Must come before the load, which could otherwise return settings cached before the services
  // were attached.
  local_settings::forget_cached_local_settings();
  apply_settings(local_settings::load_local_settings());
  restore_saved_session();
  bool restored = false;
  {
    auto session = kc::client_state_lock();
    // Copied out so the session lock is released before the shell lock is taken below.
    restored = session->restore_started;
  }
  // Uses the page apply_settings put into the routing, so it has to run after it. When no restore
  // started, the current page stays as it is.
  if (restored) m_shared.shell->lock()->current_page = ui_common::landing_page(m_shared.routing.remembered());
}

void Host::detach_services() { ks::attach_runtime_services(nullptr); }

void Host::on_activated() {
  auto session = kc::client_state_lock();
  kc::set_app_active(session.session(), false);
}

void Host::on_deactivated() {
  auto session = kc::client_state_lock();
  kc::set_app_active(session.session(), true);
}

void Host::on_resumed() {
  kc::raise_realtime_epoch();  // pages reload data loaded before the pause
  pages::account_flow::resume_saved_sign_in();
  wake();
  m_features->resumed();
  on_activated();
}

void Host::on_suspending() {
  auto session = kc::client_state_lock();
  if (session->checkpoint) {
    // A failed save does not stop the suspension: the flag records that the checkpoint is still
    // unwritten, and the error's message becomes the session's notice.
    if (auto saved = session->checkpoint->save(); !saved) {
      session->checkpoint_unsaved = true;
      session->notice = saved.error().message;
    }
  }
  kc::set_app_active(session.session(), true);
}

bool Host::escape_pressed() {
  {
    // Only the sliding panels: Escape never leaves the page itself. The
    // drawer lies over the search, so it closes first. An open search field
    // ends with its results: Escape leaves no field up in place of the
    // page's view chooser.
    auto shell = m_shared.shell->lock();
    if (shell->drawer.open_target) {
      shell::pages::close_drawer(*shell, m_shared.animate, now());
    } else if (shell->search_panel.open_target || shell->search_field_open) {
      shell::pages::end_search(*shell, m_shared.animate, now());
    } else {
      return false;
    }
  }
  m_shared.changed = true;
  wake();
  return true;
}

bool Host::navigate_back() {
  {
    auto shell = m_shared.shell->lock();
    // Progress counts as well as the target, so a panel still sliding shut uses up the back step.
    // With no open_target and progress at 0.4, back stays on the page, while escape_pressed, which
    // looks at targets, would pass that panel over.
    if (shell->search_panel.open_target || shell->search_panel.progress > 0.0f) {
      DrawerAnimation::close(shell->search_panel, m_shared.animate, now());
    } else if (shell->drawer.open_target || shell->drawer.progress > 0.0f) {
      shell::pages::close_drawer(*shell, m_shared.animate, now());
    } else if (shell->current_page == PageKind::LinkedDevices) {
      // As the page's back arrow: to the settings page, not down the history.
      PageStack::open(*shell, PageKind::Settings);
    } else if (!PageStack::go_back(*shell)) {
      return false;
    }
  }
  m_shared.changed = true;
  wake();
  return true;
}

std::optional<rt::HostTheme> Host::initial_theme() {
  // As the first frame's end gives it: the shell's choice and its darkness.
  const bool dark = m_shared.shell->lock()->dark;
  return rt::HostTheme{theme_palette(), dark};
}

void Host::build_views(vc::VantrelController& controller, rt::OverlayHandle* overlays) {
  // Kept apart from m_theme, which theme_palette may replace later while these views still show
  // the old palette.
  m_views_theme = theme_palette();
  m_shared.dark = m_shared.shell->lock()->dark;
  // Adopts a language that set_language_command has only stored. From here the stored and shown
  // languages agree, and needs_frame stops asking for a frame on that account.
  m_shared.language = local_settings::load_local_settings().language;
  languages::set_frame_language(m_shared.language);
  shell::pages::PageViewsInputs inputs{.shell = m_shared.shell, .calendar = m_shared.calendar,
                                       .frameless = m_mode == rt::WindowFrameMode::Frameless,
                                       .language = m_shared.language};
  // The cast gives null for a null handle or another kind of overlay; the views are then built
  // without an overlay handle or the feedback and survey bindings.
  if (auto* window = dynamic_cast<qim::vantrel_overlay::window::WindowOverlays*>(overlays)) {
    inputs.overlay = window->handle();
    bind_feedback_and_survey(*this, inputs, window->handle());
    // The title bar stays reachable above every dialog's barrier.
    qim::vantrel_overlay::runtime::overlay_set_window_frame_top(
        window->handle(), inputs.frameless ? shell::pages::kTitleBarHeight : 0.0f);
  }
  // Features add their pages and hooks to inputs here, so this must follow the overlay setup above
  // and precede build_page_views, which consumes the result.
  m_features->mount(inputs, overlays);
  m_shared.views = shell::pages::build_page_views(controller, inputs);
  m_shared.changed = true;
}

bool Host::close_requested(rt::OverlayHandle* overlays) {
  const auto* window = dynamic_cast<qim::vantrel_overlay::window::WindowOverlays*>(overlays);
  return m_close.close_requested(window ? &window->handle() : nullptr);
}

bool Host::shell_frame_demand() {
  auto shell = m_shared.shell->lock();
  if (shell->drawer.animation.running() || shell->search_panel.animation.running() || !shell->commands.empty() ||
      shell->redraw) {
    return true;
  }
  // The event search wants the frame that launches its armed text and the one that takes its answer.
  const auto& search = shell->event_search;
  // Without a search state there is nothing to launch or collect, and this return also guards the
  // dereference of state below.
  if (!search.state) return false;
  if (search.slot->has_result()) return true;
  // Copies the time, so the search's lock is dropped at once. It is taken while the shell lock is
  // held; code needing both should keep that order.
  const auto launch_at = search.state->lock()->launch_at;
  return launch_at && *launch_at <= std::chrono::steady_clock::now();
}

bool Host::needs_frame() {
  if (kc::client_state_changed()) return true;
  if (event_onboarding::onboarding_hint_changed() || event_onboarding::first_event_progress_saved()) return true;
  // Stays true from the moment a new language is stored until build_views takes it over.
  if (local_settings::load_local_settings().language != m_shared.language) return true;
  if (m_shared.demand.any()) return true;
  // A retry is due at its exact time too: with retry_at equal to now() the frame is wanted.
  if (auto retry = m_shared.routing.retry_at(); retry && now() >= *retry) return true;
  if (shell_frame_demand()) return true;
  return m_features->needs_frame();
}

}  // namespace qim_app_shared::host
