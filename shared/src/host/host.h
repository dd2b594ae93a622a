#pragma once
// The application as the framework drives it: one object for the life of
// the window, called on the UI thread once per frame and around it. It owns
// what it shares with its features (the shell record, the calendar views'
// contexts, the page views), the theme in force and the session's gate;
// the features (host_features.h) own everything else and take part in the
// phases of each frame, in the order Host::frame runs them.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "host/account_switch.h"
#include "host/host_feature.h"
#include "host/host_shared.h"
#include "host/stored_session_watch.h"
#include "host/window_close.h"
#include "local_settings/local_settings.h"
#include "vantrel_app/runtime/app_host.h"

namespace qim::vantrel_theme {
struct Theme;
}

namespace qim_app_shared::host {

struct HostFeatures;

namespace vc = qim::vantrel_controller;
using ui_common::HostCommand;
using ui_common::ShellState;

inline constexpr const char* kWindowTitle = "tavik.cal";
inline constexpr const char* kLogTarget = "qim_app_shared::host";

class Host : public rt::AppHost {
 public:
  explicit Host(rt::WindowFrameMode mode);
  ~Host() override;

  // The framework's operations, in the order of its table.
  std::string window_title() override { return kWindowTitle; }
  std::string locale() override;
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
  std::optional<rt::HostTheme> initial_theme() override;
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
  /// Ctrl+N, Ctrl+T, Ctrl+F and Ctrl+1 to Ctrl+4 on a calendar page (host_shortcuts.cpp).
  bool shortcut_pressed(vc::VantrelController& controller, std::string_view key, bool shift) override;
  /// The close button or the system's close: closes at once, or first asks
  /// whether to discard what an open dialog holds typed (window_close.h).
  bool close_requested(rt::OverlayHandle* overlays) override;
  /// A calendar file dropped on the window opens its import (other files are left alone).
  void file_dropped(const std::string& path) override;
  /// Opens the import of the calendar file at `path` as soon as an account
  /// is signed in and a calendar page shows; a later file replaces one still waiting.
  void open_calendar_file(std::filesystem::path path);

  // What features, the shell and tests reach.
  const ShellState& shell_state() const { return m_shared.shell; }
  /// The shell's widgets; none before the views are built.
  const shell::pages::PageViews* page_views() const { return m_shared.views.get(); }
  shell::pages::CalendarPageContexts& calendar_pages() { return *m_shared.calendar; }
  FrameDemand& frame_demand() { return m_shared.demand; }
  AccountBoundState& account_bound() { return m_shared.account_bound; }
  /// The features the host runs (host_features.h).
  HostFeatures& features() { return *m_features; }
  /// How the feature survey is offered to a signed-in user (its dialog
  /// installs this); the host offers it at most once per user and run.
  void set_feature_survey_offer(std::function<void(const std::string& user)> offer) {
    m_survey.offer = std::move(offer);
  }
  /// The survey could not be shown yet: a later frame offers it again.
  void rearm_feature_survey(const std::string& user) { m_survey.offered.erase(user); }
  /// Drawer changes slide when set (the default) and jump when clear.
  void set_animate_drawers(bool animate) { m_shared.animate = animate; }
  /// The clock of animations and retries (tests move it by hand).
  void set_clock(std::function<rt::Instant()> now) { m_shared.clock = std::move(now); }

 private:
  // The host's own steps of Host::frame (host_frame.cpp); the features'
  // phases run between them.
  void restore_saved_session();
  void follow_analytics_account();
  void release_uploads_once_shown();
  void take_command_queue(FrameContext& f);
  void fold_change_signals();
  void follow_stored_session();
  void read_session_gate(FrameContext& f);
  void reset_on_account_switch(const FrameContext& f);
  void write_gate_page(const FrameContext& f);
  void tell_offline(rt::OverlayHandle* overlays);
  void run_host_commands(FrameContext& f);
  void route_page(const FrameContext& f);
  rt::HostFrameOutput end_frame(const rt::HostFrameInput& input, FrameContext& f);

  // Helpers shared by operations and phases.
  void apply_settings(const local_settings::LocalSettings& settings);
  bool shell_frame_demand();
  rt::Instant now() const { return m_shared.now(); }

  /// The feature survey's offer and the users it was offered to in this run.
  struct SurveyOffer {
    std::function<void(const std::string&)> offer;
    std::unordered_set<std::string> offered;
  };
  /// The statistics the frame-rate overlay shows (shell_sync.cpp).
  struct FrameStats {
    std::optional<rt::Instant> last_sync_at;
    float elapsed = 0;
    std::uint32_t frames = 0;
    float fps_sum = 0;
    std::uint32_t fps_windows = 0;
  };

  rt::WindowFrameMode m_mode;
  HostShared m_shared;
  std::shared_ptr<const qim::vantrel_theme::Theme> m_theme;        // latest record handed out
  std::shared_ptr<const qim::vantrel_theme::Theme> m_views_theme;  // the one the views were built with
  AccountMemory m_account;
  StoredSessionWatch m_stored_session_watch;
  std::string m_analytics_account;
  bool m_uploads_released = false;
  /// The overlays the offline notice was opened on in the current offline
  /// spell (rebuilt views drop it with their overlays); compared, never used.
  const void* m_offline_told_on = nullptr;
  SurveyOffer m_survey;
  FrameStats m_stats;
  WindowCloseGuard m_close;
  std::unique_ptr<HostFeatures> m_features;
};

}  // namespace qim_app_shared::host
