#pragma once
// The application as the framework drives it: one object for the life of
// the window, called on the UI thread once per frame and around it. It owns
// the shell record, the page views, the theme in force and the state that
// belongs to the signed-in account; features hand it their checks for
// frame demand and their account-bound resets.

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "host/account_switch.h"
#include "host/host_feature.h"
#include "host/host_shared.h"
#include "host/calendar_management_cells.h"
#include "host/external_calendar_step.h"
#include "pages/series_review/series_recovery_step.h"
#include "host/year_density/year_density_step.h"
#include "shell/dialogs/calendar/external/external_dialog_cells.h"
#include "host/calendar_pages.h"
#include "pages/reminders/reminders_page_state.h"
#include "host/session_gate.h"
#include "host/stored_session_watch.h"
#include "local_settings/local_settings.h"
#include "shell/pages/app_handles.h"
#include "shell/pages/calendar_pages.h"
#include "pages/sign_in_flow/sign_in_flow.h"
#include "pages/account_flow/account_flow.h"
#include "shell/pages/page_views.h"
#include "ui_common/shell_shared_state.h"
#include "vantrel_app/runtime/host.h"
#include "vantrel_theme/theme.h"


namespace qim_app_shared::host {

struct HostFeatures;

namespace rt = qim::vantrel_app::runtime;
namespace vc = qim::vantrel_controller;
using ui_common::HostCommand;
using ui_common::ShellState;

inline constexpr const char* kWindowTitle = "tavik.cal";
inline constexpr const char* kLogTarget = "qim_app_shared::host";

class Host : public rt::Host {
 public:
  explicit Host(rt::WindowFrameMode mode);
  ~Host() override;

  // The framework's operations, in the order of its table.
  std::string window_title() override { return kWindowTitle; }
  std::shared_ptr<const qim::platform::WindowIcon> window_icon() override;
  std::optional<std::pair<double, double>> initial_window_size() override { return std::pair{1024.0, 1200.0}; }
  rt::WindowFrameMode window_frame_mode() override { return m_mode; }
  bool needs_frame() override;
  bool prefers_dark() const { return m_shared.dark; }
  /// The record of the theme the shell names; the same object while it is unchanged.
  std::shared_ptr<const qim::vantrel_theme::Theme> theme_palette();
  void attach_services(std::shared_ptr<qim::vantrel_app::native::RuntimeServices> services) override;
  void detach_services();
  void on_activated() override;
  void on_deactivated() override;
  void on_resumed() override;
  void on_suspending() override;
  /// One back step: closes an open drawer first. True when something changed.
  bool navigate_back();
  void build_views(vc::VantrelController& controller, rt::OverlayHandle* overlays) override;
  rt::HostFrameOutput frame(vc::VantrelController& controller, rt::OverlayHandle* overlays,
                            const rt::HostFrameInput& input) override;
  bool is_animating() override;
  std::optional<rt::Instant> next_deadline() override;
  bool sync_widgets(vc::VantrelController& controller, rt::OverlayHandle* overlays,
                    const rt::HostFrameInput& input) override;
  vc::ScrollOutcome route_input(vc::VantrelController& controller, float amount,
                                std::optional<rt::WindowPoint> point) override;
  /// Closes an open search panel or drawer; false when none is open.
  bool escape_pressed() override;
  /// A calendar file dropped on the window opens its import (other files are left alone).
  void file_dropped(const std::string& path) override;
  /// Opens the import of the calendar file at `path` as soon as an account
  /// is signed in and a calendar page shows; a later file replaces one still waiting.
  void open_calendar_file(std::filesystem::path path);

  // What features and the shell reach.
  const ShellState& shell_state() const { return m_shared.shell; }
  /// The shell's widgets; none before the views are built.
  const shell::pages::PageViews* page_views() const { return m_shared.views.get(); }
  shell::pages::CalendarPageContexts& calendar_pages() { return *m_shared.calendar; }
  /// The shared cells pages, drawers and dialogs take a clone of.
  shell::pages::AppHandles app_handles() const { return {m_shared.shell, m_shared.calendar}; }
  FrameDemand& frame_demand() { return m_shared.demand; }
  AccountBoundState& account_bound() { return m_shared.account_bound; }
  /// The features the host runs (host_features.h).
  HostFeatures& features() { return *m_features; }
  /// How the feature survey is offered to a signed-in user (its dialog
  /// installs this); the host offers it at most once per user and run.
  void set_feature_survey_offer(std::function<void(const std::string& user)> offer) {
    m_survey_offer = std::move(offer);
  }
  /// The survey could not be shown yet: a later frame offers it again.
  void rearm_feature_survey(const std::string& user) { m_survey_offered.erase(user); }
  /// Drawer changes slide when set (the default) and jump when clear.
  void set_animate_drawers(bool animate) { m_shared.animate = animate; }
  /// The cells of the sign-in pages (their views and actions share them).
  pages::sign_in_flow::SignInPageCells& sign_in_cells() { return m_sign_in; }
  /// The account features' cells (Google sign-in, password reset, header, account pages).
  pages::account_flow::AccountFlowCells& account_flow_cells() { return m_account_flow; }
  /// The month page state, the due reminders and the event card.
  CalendarPages& month_pages() { return m_calendar_pages; }
  /// The calendar tasks' and settings page's cells.
  CalendarManagementCells& calendar_management() { return m_calendar_management; }
  /// The clock of animations and retries (tests move it by hand).
  void set_clock(std::function<rt::Instant()> now) { m_shared.clock = std::move(now); }

 private:
  using FrameScope = FrameContext;

  // Phases of Host::frame, in the order they run (host_frame.cpp).
  void restore_saved_session();
  void follow_analytics_account();
  void take_date_requests(vc::VantrelController& controller);
  void take_command_queue(FrameScope& f);
  void fold_change_signals();
  void show_update_notice();
  void take_google_sign_in_result();
  void take_password_reset_result();
  void take_email_sign_in_result();
  void take_verification_results();
  void step_public_identity_onboarding();
  void step_calendar_settings_page(rt::OverlayHandle* overlays);
  void follow_stored_session();
  void read_session_gate(FrameScope& f);
  void reset_on_account_switch(const FrameScope& f);
  void present_due_reminders();
  void sync_drawer_header();
  void write_gate_page(const FrameScope& f);
  void tell_offline(rt::OverlayHandle* overlays);
  void take_calendar_operation_results();
  void take_calendar_list_results();
  void hand_off_events();
  void start_signed_in_loads(FrameScope& f);
  void load_year_density();
  void load_current_page();
  void step_external_calendars();
  void step_series_recovery(rt::OverlayHandle* overlays);
  void apply_calendar_gestures();
  void take_calendar_pushes();
  void run_host_commands(vc::VantrelController& controller, rt::OverlayHandle* overlays, FrameScope& f);
  void route_page(const FrameScope& f);
  void enter_settings_pages();
  rt::HostFrameOutput end_frame(vc::VantrelController& controller, rt::OverlayHandle* overlays,
                                const rt::HostFrameInput& input, FrameScope& f);

  // Host commands (host_commands.cpp).
  void run_host_command(const HostCommand& command, vc::VantrelController& controller,
                        rt::OverlayHandle* overlays, FrameScope& f);
  void set_theme_command(local_settings::ThemeChoice theme, FrameScope& f);
  void set_language_command(languages::Language language, FrameScope& f);
  void toggle_month_zoom_command(vc::VantrelController& controller);
  void reset_calendar_list();
  void add_event_command(vc::VantrelController& controller);

  // Helpers shared by operations and phases.
  void apply_settings(const local_settings::LocalSettings& settings);
  bool shell_frame_demand();
  rt::Instant now() const { return m_shared.now(); }

  rt::WindowFrameMode m_mode;
  HostShared m_shared;
  std::optional<shell::pages::CalendarDate> m_year_tapped_day;  // taken by the next frame
  std::shared_ptr<const qim::vantrel_theme::Theme> m_theme;       // latest record handed out
  std::shared_ptr<const qim::vantrel_theme::Theme> m_views_theme;  // the one the views were built with
  AccountMemory m_account;
  StoredSessionWatch m_stored_session_watch;
  std::string m_analytics_account;
  /// The overlays the offline notice was opened on in the current offline
  /// spell (rebuilt views drop it with their overlays); compared, never used.
  const void* m_offline_told_on = nullptr;
  std::function<void(const std::string&)> m_survey_offer;
  std::unordered_set<std::string> m_survey_offered;
  pages::sign_in_flow::SignInPageCells m_sign_in;
  pages::account_flow::AccountFlowCells m_account_flow;
  void go_after_sign_in(std::optional<pages::sign_in_flow::SignInRoute> route);
  CalendarPages m_calendar_pages{m_shared.shell, m_shared.calendar->store};
  CalendarManagementCells m_calendar_management;
  ExternalCalendarCells m_external_calendars;
  pages::series_review::SeriesRecoveryCells m_series_recovery{m_external_calendars.context};
  std::shared_ptr<year_density::YearDensityCells> m_year_density = std::make_shared<year_density::YearDensityCells>();
  shell::dialogs::calendar::external::ExternalDialogCells m_external_dialogs;  // connecting Google calendars
  std::shared_ptr<pages::reminders::ReminderPage> m_reminder_page = std::make_shared<pages::reminders::ReminderPage>();
  std::unique_ptr<HostFeatures> m_features;

  // Frame statistics (shell_sync.cpp).
  std::optional<rt::Instant> m_last_sync_at;
  float m_stats_elapsed = 0;
  std::uint32_t m_stats_frames = 0;
  float m_fps_sum = 0;
  std::uint32_t m_fps_windows = 0;
};

}  // namespace qim_app_shared::host
