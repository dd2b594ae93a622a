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

#include "core/wellbeing/controller_state.h"
#include "core/wellbeing/habit_detail_state.h"
#include "pages/wellbeing/habit_detail/habit_detail_state.h"
#include "host/account_switch.h"
#include "host/calendar_management_cells.h"
#include "host/external_calendar_step.h"
#include "pages/series_review/series_recovery_step.h"
#include "host/year_density/year_density_step.h"
#include "shell/dialogs/calendar/external/external_dialog_cells.h"
#include "host/calendar_pages.h"
#include "pages/reminders/reminders_page_state.h"
#include "host/frame_demand.h"
#include "host/page_routing.h"
#include "host/realtime_events/realtime_batch.h"
#include "host/session_gate.h"
#include "host/stored_session_watch.h"
#include "local_settings/local_settings.h"
#include "shell/pages/app_handles.h"
#include "shell/pages/calendar_pages.h"
#include "pages/sign_in_flow/sign_in_flow.h"
#include "pages/account_flow/account_flow.h"
#include "pages/contacts/contacts_state.h"
#include "pages/contacts_view/contacts_page_context.h"
#include "pages/notifications/notifications_state.h"
#include "pages/profile/profile_handles.h"
#include "pages/peer_profile/peer_profile_state.h"
#include "pages/posts/posts_feed_state.h"
#include "shell/pages/page_views.h"
#include "ui_common/shell_shared_state.h"
#include "vantrel_app/runtime/host.h"
#include "vantrel_theme/theme.h"

namespace qim_app_shared::pages::import_dialog {
struct ImportDialogState;
}

namespace qim_app_shared::host {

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
  bool prefers_dark() const { return m_dark; }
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
  const ShellState& shell_state() const { return m_shell; }
  /// The shell's widgets; none before the views are built.
  const shell::pages::PageViews* page_views() const { return m_views.get(); }
  shell::pages::CalendarPageContexts& calendar_pages() { return *m_calendar; }
  /// The shared cells pages, drawers and dialogs take a clone of.
  shell::pages::AppHandles app_handles() const { return {m_shell, m_calendar}; }
  FrameDemand& frame_demand() { return m_demand; }
  AccountBoundState& account_bound() { return m_account_bound; }
  /// The wellbeing page controller's state and task slots.
  const core::wellbeing::WellbeingPageHandles& wellbeing() const { return m_wellbeing; }
  /// The habit detail page's loads and shown window.
  core::wellbeing::HabitDetailState& habit_detail() { return m_habit_detail; }
  /// The habit detail page shown as page 18.
  const std::shared_ptr<pages::wellbeing::HabitDetailPage>& detail_page() const { return m_detail_page; }
  /// How the feature survey is offered to a signed-in user (its dialog
  /// installs this); the host offers it at most once per user and run.
  void set_feature_survey_offer(std::function<void(const std::string& user)> offer) {
    m_survey_offer = std::move(offer);
  }
  /// The survey could not be shown yet: a later frame offers it again.
  void rearm_feature_survey(const std::string& user) { m_survey_offered.erase(user); }
  /// Drawer changes slide when set (the default) and jump when clear.
  void set_animate_drawers(bool animate) { m_animate = animate; }
  /// The cells of the sign-in pages (their views and actions share them).
  pages::sign_in_flow::SignInPageCells& sign_in_cells() { return m_sign_in; }
  /// The account features' cells (Google sign-in, password reset, header, account pages).
  pages::account_flow::AccountFlowCells& account_flow_cells() { return m_account_flow; }
  /// The notifications page's shared state, which the host keeps per account.
  const std::shared_ptr<pages::notifications::NotificationsPage>& notifications_page() const { return m_notifications; }
  /// The own-profile page's shared cells.
  pages::profile::ProfileHandles& profile() { return m_profile; }
  /// The contacts page's state, task slot and load-more gate.
  const pages::contacts::ContactsHandles& contacts() const { return m_contacts; }
  /// The peer profile page's state, task slot and chosen peer.
  pages::peer_profile::PeerProfileHandles& peer_profile() { return m_peer_profile; }
  /// The posts page's feeds.
  pages::posts::PostsPageState& posts() { return *m_posts; }
  /// The month page state, the due reminders and the event card.
  CalendarPages& month_pages() { return m_calendar_pages; }
  /// The calendar tasks' and settings page's cells.
  CalendarManagementCells& calendar_management() { return m_calendar_management; }
  /// The clock of animations and retries (tests move it by hand).
  void set_clock(std::function<rt::Instant()> now) { m_now = std::move(now); }

 private:
  // What the phases of one frame share.
  struct FrameScope {
    std::deque<HostCommand> commands;
    SessionGateView gate;
    bool settings_failed = false;
  };

  // Phases of Host::frame, in the order they run (host_frame.cpp).
  void restore_saved_session();
  void follow_analytics_account();
  void apply_realtime_inbox(FrameScope& f);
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
  void refresh_notifications();
  void sync_drawer_header();
  void write_gate_page(const FrameScope& f);
  void take_contacts_results(rt::OverlayHandle* overlays);
  void tell_offline(rt::OverlayHandle* overlays);
  void take_image_pick_outcome(vc::VantrelController& controller);
  void take_own_profile_result();
  void take_peer_profile_result();
  void take_calendar_operation_results();
  void take_calendar_list_results();
  void hand_off_events();
  void start_signed_in_loads(const FrameScope& f);
  void load_year_density();
  void load_current_page();
  /// Loads the contacts again, with growing pauses, while their last load failed.
  void reload_failed_contacts();
  void step_external_calendars();
  void step_series_recovery(rt::OverlayHandle* overlays);
  void apply_calendar_gestures();
  void run_host_commands(vc::VantrelController& controller, rt::OverlayHandle* overlays, FrameScope& f);
  void route_page(const FrameScope& f);
  void enter_settings_pages();
  void open_waiting_calendar_file();
  // Own-profile phases (profile_phases.cpp).
  void start_profile_loads(bool signed_in);
  void load_profile_page(PageKind page);
  rt::HostFrameOutput end_frame(vc::VantrelController& controller, rt::OverlayHandle* overlays,
                                const rt::HostFrameInput& input, const FrameScope& f);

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
  void wake();
  bool shell_frame_demand();
  rt::Instant now() const { return m_now(); }

  rt::WindowFrameMode m_mode;
  std::function<rt::Instant()> m_now = [] { return std::chrono::steady_clock::now(); };
  ShellState m_shell;
  std::shared_ptr<shell::pages::CalendarPageContexts> m_calendar;
  std::optional<shell::pages::CalendarDate> m_year_tapped_day;  // taken by the next frame
  std::unique_ptr<shell::pages::PageViews> m_views;
  std::shared_ptr<const qim::vantrel_theme::Theme> m_theme;       // latest record handed out
  std::shared_ptr<const qim::vantrel_theme::Theme> m_views_theme;  // the one the views were built with
  bool m_dark = false;
  bool m_changed = false;
  bool m_animate = true;
  local_settings::Language m_language = local_settings::Language::en;
  PageRouting m_routing;
  /// The pauses between the contacts page's own reloads.
  FailureBackoff m_contacts_reload;
  /// The realtime epoch of the contacts page's last reload: a later one
  /// means the services answered again since, which ends the pause.
  std::uint64_t m_contacts_reload_epoch = 0;
  AccountMemory m_account;
  AccountBoundState m_account_bound;
  StoredSessionWatch m_stored_session_watch;
  std::string m_analytics_account;
  /// The overlays the offline notice was opened on in the current offline
  /// spell (rebuilt views drop it with their overlays); compared, never used.
  const void* m_offline_told_on = nullptr;
  FrameDemand m_demand;
  std::function<void(const std::string&)> m_survey_offer;
  /// A calendar file whose import opens once it can (open_calendar_file).
  std::optional<std::filesystem::path> m_calendar_file;
  /// The import last opened for such a file while its dialog is open, and the file.
  std::shared_ptr<pages::import_dialog::ImportDialogState> m_file_import;
  std::filesystem::path m_file_import_path;
  std::unordered_set<std::string> m_survey_offered;
  pages::sign_in_flow::SignInPageCells m_sign_in;
  pages::account_flow::AccountFlowCells m_account_flow;
  void go_after_sign_in(std::optional<pages::sign_in_flow::SignInRoute> route);
  realtime_events::RealtimeHostCells m_realtime;  // what pushed events changed
  std::shared_ptr<pages::notifications::NotificationsPage> m_notifications =
      std::make_shared<pages::notifications::NotificationsPage>();
  CalendarPages m_calendar_pages{m_shell, m_calendar->store};
  core::wellbeing::WellbeingPageHandles m_wellbeing;
  core::wellbeing::HabitDetailState m_habit_detail;
  std::shared_ptr<pages::wellbeing::HabitDetailPage> m_detail_page = std::make_shared<pages::wellbeing::HabitDetailPage>();
  CalendarManagementCells m_calendar_management;
  ExternalCalendarCells m_external_calendars;
  pages::series_review::SeriesRecoveryCells m_series_recovery{m_external_calendars.context};
  std::shared_ptr<year_density::YearDensityCells> m_year_density = std::make_shared<year_density::YearDensityCells>();
  shell::dialogs::calendar::external::ExternalDialogCells m_external_dialogs;  // connecting Google calendars
  std::shared_ptr<pages::reminders::ReminderPage> m_reminder_page = std::make_shared<pages::reminders::ReminderPage>();
  pages::profile::ProfileHandles m_profile;  // the drawer's profile cell is the account features'
  pages::contacts::ContactsHandles m_contacts;
  pages::contacts::ContactsPageContext m_contacts_page;
  pages::peer_profile::PeerProfileHandles m_peer_profile;
  std::shared_ptr<pages::posts::PostsPageState> m_posts = std::make_shared<pages::posts::PostsPageState>();
  std::shared_ptr<std::size_t> m_posts_tab = std::make_shared<std::size_t>(0);

  // Frame statistics (shell_sync.cpp).
  std::optional<rt::Instant> m_last_sync_at;
  float m_stats_elapsed = 0;
  std::uint32_t m_stats_frames = 0;
  float m_fps_sum = 0;
  std::uint32_t m_fps_windows = 0;
};

}  // namespace qim_app_shared::host
