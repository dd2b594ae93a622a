#include "host/host.h"
#include "host/host_features.h"
#include "pages/import_dialog/import_dialog_state.h"
#include "languages/ui_text.h"

#include "pages/calendar_month/month_poll.h"
#include "pages/calendar_month/month_window.h"
#include "pages/calendar_month/calendar_context.h"
#include "pages/calendar_month/navigation.h"
#include "vantrel_app/overlay_window/window_overlays.h"
#include "host/peer_posts_mounts.h"
#include "pages/profile/picture_editor/picture_editor.h"

#include "appthemes/app_theme.h"
#include "core/kdCore/realtime_signals.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdCore/transport_context.h"
#include "core/kdSockets/native/native_runtime_services.h"
#include "core/kdSockets/runtime_services.h"
#include "core/wellbeing/controller_hooks.h"
#include "event_onboarding/first_event_progress.h"
#include "event_onboarding/no_calendars_hint.h"
#include "host/account_page_mounts.h"
#include "host/app_menu_binding.h"
#include "host/feedback_binding.h"
#include "host/page_mounts.h"
#include "host/settings_account_binding.h"
#include "host/profile_mount.h"
#include "host/contacts_mount.h"
#include "pages/profile/profile_controller.h"
#include "host/reminders_mount.h"
#include "host/wellbeing_mounts.h"
#include "pages/wellbeing/habit_detail/habit_detail_loads.h"
#include "pages/wellbeing/habit_detail/habit_detail_step.h"
#include "host/window_icon.h"
#include "shell/dialogs/external_event_editor/editor_entry_points.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/local_dates.h"
#include "local_settings/settings_store.h"
#include "calendar_export/dialog/export_dialog_registry.h"
#include "host/import_command.h"
#include "pages/import_dialog/import_task_registry.h"
#include "shell/drawer_animation/drawer_animation.h"
#include "shell/pages/page_stack.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/native/runtime_services.h"
#include "vantrel_app/overlay_window/window_overlays.h"

namespace qim_app_shared::host {

namespace ks = core::kd_sockets;
namespace kc = core::kd_core;
using shell::pages::DrawerAnimation;
using shell::pages::PageStack;

Host::Host(rt::WindowFrameMode mode)
    : m_mode(mode),
      m_features(std::make_unique<HostFeatures>(m_shared, m_calendar_pages.month(), m_external_calendars.context,
                                                m_account_flow.profile)) {
  m_theme = std::make_shared<const qim::vantrel_theme::Theme>(appthemes::app_theme_build(appthemes::ThemeChoice::classic_light));
  // The login page's Create Account button moves the shell to the sign-up page.
  m_sign_in.login->go_to_create_account = [shell = std::weak_ptr(m_shared.shell)] {
    if (auto cell = shell.lock()) {
      ui_common::host_command_push(
          *cell, ui_common::HostCommand{ui_common::HostCommandKind::GoToPage,
                                     ui_common::PageKind::CreateAccount, {}});
    }
  };
  m_shared.calendar->on_event_tap = [shell = m_shared.shell](const std::string& event_id) {
    ui_common::host_command_push(*shell, {ui_common::HostCommandKind::ShowEventDetail, {}, event_id});
  };
  m_shared.calendar->on_year_date_tapped = [this](const shell::pages::CalendarDate& day) {
    m_year_tapped_day = day;
    wake();
  };
  m_shared.account_bound.resets.push_back([this] {
    m_year_tapped_day.reset();
    m_calendar_pages.reset_for_account();
    m_shared.calendar->reset_for_account();
    m_reminder_page->refresh();  // the new account's reminders load afresh
    return true;
  });
  m_shared.account_bound.resets.push_back([this] {
    m_features->reset_for_account();
    return true;
  });
  add_feedback_frame_demand(m_shared.demand);
  m_shared.demand.add([this] { return pages::series_review::series_recovery_needs_frame(m_series_recovery); });
  m_shared.account_bound.resets.push_back([this] {
    pages::series_review::series_recovery_reset(m_series_recovery);
    return false;
  });
  m_shared.demand.add([this] { return pages::calendar_month::month_results_waiting(m_calendar_pages.month()); });
  // A tapped "+N more" opens its day on the next frame (take_date_requests).
  m_shared.demand.add([this] { return m_shared.calendar->month_view.lock()->opened_date.has_value(); });
  // A month or agenda view scrolled into another month takes the loaded
  // window with it on the next frame (take_date_requests).
  m_shared.demand.add([this] {
    const auto page = m_shared.shell->lock()->current_page;
    auto* handle = page == PageKind::CalendarMonth    ? &m_shared.calendar->month_view
                   : page == PageKind::CalendarAgenda ? &m_shared.calendar->agenda_view
                                                      : nullptr;
    if (!handle) return false;
    const auto visible = handle->lock()->visible_range.month;
    if (!visible) return false;
    const shell::pages::CalendarDate shown{*visible}, anchor = m_calendar_pages.month().anchor_date->get();
    return shown.year() != anchor.year() || shown.month() != anchor.month();
  });
  // A window load or sync whose pause is over starts in the frame it asks for.
  m_shared.demand.add([this] {
    if (!shows_month_loading_page(m_shared.shell->lock()->current_page)) return false;
    const auto& month = m_calendar_pages.month();
    const auto due = pages::calendar_month::month_loading_next_deadline(month);
    return due && *due <= month.now();
  });
  m_shared.account_bound.resets.push_back([this] {
    forget_external_calendars(m_external_calendars, m_shared.calendar->store);
    return true;
  });
  // The year view's visible years feed the density load and the connected calendars' year window.
  m_year_density->visible_years = m_external_calendars.year_visible_range;
  m_shared.calendar->on_visible_years = [cells = m_year_density](int first, int last) {
    year_density::year_density_visible_years(*cells, first, last);
  };
  m_shared.account_bound.resets.push_back([cells = m_year_density] {
    year_density::year_density_reset(*cells);
    return false;
  });
  m_shared.demand.add([this] {
    return m_shared.shell->lock()->current_page == PageKind::CalendarYear &&
           year_density::year_density_needs_frame(*m_year_density, m_calendar_pages.month(), now());
  });
}

Host::~Host() = default;

std::shared_ptr<const qim::platform::WindowIcon> Host::window_icon() { return host::window_icon(); }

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
  m_shared.calendar->month_zoom_locked = settings.calendar_zoom_enabled;
}

void Host::attach_services(std::shared_ptr<qim::vantrel_app::native::RuntimeServices> services) {
  if (services) {
    auto waker = services->waker;
    ks::attach_runtime_services(ks::make_native_runtime_services(services->network, services->secure_storage,
                                                                 [waker] {
                                                                   if (waker) waker->wake();
                                                                 },
                                                                 services->realtime));
  }
  local_settings::forget_cached_local_settings();
  apply_settings(local_settings::load_local_settings());
  restore_saved_session();
  bool restored = false;
  {
    auto session = kc::client_state_lock();
    restored = session->restore_started;
  }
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
    if (auto saved = session->checkpoint->save(); !saved) {
      session->checkpoint_unsaved = true;
      session->notice = saved.error().message;
    }
  }
  kc::set_app_active(session.session(), true);
}

bool Host::escape_pressed() {
  {
    // Only the sliding panels: Escape never leaves the page itself.
    // An open search field ends with its results: Escape leaves no field up
    // in place of the page's view chooser.
    auto shell = m_shared.shell->lock();
    if (shell->search_panel.open_target || shell->search_field_open) {
      shell::pages::end_search(*shell, m_shared.animate, now());
    } else if (shell->drawer.open_target) {
      shell::pages::close_drawer(*shell, m_shared.animate, now());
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

void Host::build_views(vc::VantrelController& controller, rt::OverlayHandle* overlays) {
  if (auto* window = dynamic_cast<qim::vantrel_overlay::window::WindowOverlays*>(overlays)) {
    pages::sign_in_flow::attach_overlay(m_sign_in, window->handle());
    pages::account_flow::account_flow_attach(m_account_flow, m_sign_in, window->handle());
  }
  m_calendar_pages.set_overlays(overlays);
  m_external_dialogs.share_stores(m_external_calendars.context);
  m_calendar_pages.set_external_editor(m_external_dialogs.editor);
  m_views_theme = theme_palette();
  m_shared.dark = m_shared.shell->lock()->dark;
  m_shared.language = local_settings::load_local_settings().language;
  languages::set_frame_language(m_shared.language);
  // The month page's title follows the month from here on; it is made here
  // for the month shown now, in the language the views are built in.
  pages::calendar_month::calendar_view_retitle(m_calendar_pages.month(), m_shared.language);
  shell::pages::PageViewsInputs inputs{.shell = m_shared.shell, .calendar = m_shared.calendar,
                                       .frameless = m_mode == rt::WindowFrameMode::Frameless,
                                       .language = m_shared.language};
  if (auto* window = dynamic_cast<qim::vantrel_overlay::window::WindowOverlays*>(overlays)) {
    inputs.overlay = window->handle();
    bind_feedback_and_survey(*this, inputs, window->handle());
  }
  add_page_mounts(inputs, m_sign_in, m_features->notifications.page());
  m_calendar_management.calendars.lists = m_calendar_pages.month().calendar_lists;
  m_calendar_management.profile = m_account_flow.profile;
  bind_settings_account(*m_calendar_management.settings.account, m_account_flow, m_shared.shell);
  add_settings_page_mount(inputs, m_calendar_management);
  if (inputs.overlay) {
    inputs.fill_drawer_contents = [this, overlay = *inputs.overlay](shell::drawers::DrawerContents& contents) {
      fill_calendar_drawer(contents, m_calendar_management, &m_calendar_pages.month(), &m_calendar_pages.visibility(),
                           m_external_calendars.context, overlay, m_shared.language);
      shell::dialogs::calendar::external::bind_add_other_calendar(contents.calendar.actions, m_external_dialogs, overlay);
      bind_import_calendars(contents.calendar.actions, &m_calendar_pages.month(), m_external_calendars.context, overlay);
      shell::dialogs::external_event_editor::bind_add_external_event(
          contents.calendar.actions, m_external_dialogs.editor, overlay,
          [store = m_shared.calendar->store] { return qim::vantrel_widgets::vantrel_calendar_db::zone_name(store.time_zone()); });
      fill_app_menu(contents, m_shared.shell, overlay, m_account_flow, m_features->notifications.page(), m_shared.language);
    };
  }
  add_account_page_mounts(inputs, m_account_flow);
  add_reminders_mount(inputs, m_reminder_page, m_shared.calendar->store, m_shared.shell);
  m_external_dialogs.overlay = inputs.overlay;
  m_features->mount(inputs);
  m_shared.views = shell::pages::build_page_views(controller, inputs);
  m_shared.changed = true;
}

bool Host::shell_frame_demand() {
  auto shell = m_shared.shell->lock();
  if (shell->drawer.animation.running() || shell->search_panel.animation.running() || !shell->commands.empty() ||
      shell->redraw) {
    return true;
  }
  // The event search wants the frame that launches its armed text and the one that takes its answer.
  const auto& search = shell->event_search;
  if (!search.state) return false;
  if (search.slot->has_result()) return true;
  const auto launch_at = search.state->lock()->launch_at;
  return launch_at && *launch_at <= std::chrono::steady_clock::now();
}

bool Host::needs_frame() {
  if (std::uint8_t(m_shared.shell->lock()->current_page) <= std::uint8_t(ui_common::PageKind::CalendarYear) &&
      external_calendars_need_frame(m_external_calendars)) {
    return true;
  }
  if (shell::dialogs::external_event_editor::external_editor_needs_frame(m_external_dialogs.editor)) return true;
  if (kc::client_state_changed()) return true;
  if (event_onboarding::onboarding_hint_changed() || event_onboarding::first_event_progress_saved()) return true;
  if (local_settings::load_local_settings().language != m_shared.language) return true;
  if (m_shared.demand.any()) return true;
  if (auto retry = m_shared.routing.retry_at(); retry && now() >= *retry) return true;
  if (shell_frame_demand()) return true;
  return m_features->needs_frame();
}

}  // namespace qim_app_shared::host
