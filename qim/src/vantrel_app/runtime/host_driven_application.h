#pragma once
// The one object the event loop calls on the UI thread. It owns the main
// window, its controller, overlays and render dispatch, and the host; it
// decides when the host is updated, when a frame is demanded and when the
// loop wakes next.
//
// Its work is spread over files by concern:
//   host_driven_application.cpp  lifecycle, runtime events, update pass, waiting
//   main_window_redraw.cpp       the redraw, view rebuild, IME placement, window commands
//   input_routing.cpp            keyboard, IME, mouse and wheel routing
//   input_translation.cpp        window coordinates, pointer, touch gesture, fling, key codes
//   long_tap.cpp                 a held touch becoming a long press

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/event_loop.h"
#include "vantrel_app/frame_clock/frame_scheduler.h"
#include "vantrel_app/render_dispatch/render_dispatch.h"
#include "vantrel_app/runtime/app_host.h"
#include "vantrel_app/runtime/overlay_port.h"

namespace qim::vantrel_controller {
class VantrelController;
struct ScrollOutcome;
}

namespace qim::vantrel_app::accessibility {
class AccessibilityBridge;
}

namespace qim::vantrel_app::runtime {

using PixelPoint = std::pair<double, double>;

struct ScrollTuning {
  float line_scroll_step = 0.12f;
  float fling_friction = 0.92f;
  float velocity_smoothing = 0.65f;
  float min_fling_velocity = 0.0005f;
  float touch_velocity_gain = 0.075f;
  float fling_min_travel = 18.0f;
  float fling_start_velocity = 0.045f;
};

/// What the handler reaches outside itself; the run function fills it with
/// the process-wide services, tests with fakes.
struct ApplicationServices {
  std::shared_ptr<renderer_port::RendererServices> renderer;
  /// Creates the window's overlay runtime; empty when the build has none.
  std::function<std::unique_ptr<OverlayHandle>()> create_overlays;
  /// Applies a theme process-wide; empty when the build has no theme module.
  std::function<void(const std::shared_ptr<const vantrel_theme::Theme>& theme, bool dark)> apply_theme;
  /// Runs the callbacks other threads queued for the UI thread.
  std::function<void()> drain_ui_callbacks;
  /// Any thread: queues a callback for the UI thread and wakes it. Empty
  /// leaves the window off the accessibility bus.
  std::function<void(std::function<void()>)> post_ui_callback;
  std::function<Instant()> now = [] { return std::chrono::steady_clock::now(); };
  std::function<void(bool)> activate_frame_clock = frame_scheduler_activate;
  std::function<std::uint64_t()> tick_sequence = frame_clock_tick_sequence;
  std::function<std::optional<FrameTickRecord>()> take_tick = frame_clock_take_tick;
  std::function<void(float)> prewarm_wake;
  /// Text on the system clipboard (empty when none).
  std::function<std::string()> clipboard_text;
};

class HostDrivenApplication : public platform::ApplicationHandler {
 public:
  HostDrivenApplication(std::unique_ptr<AppHost> host, ApplicationServices services, ScrollTuning tuning = {});
  ~HostDrivenApplication() override;

  // The event loop's notices.
  void resumed(platform::ActiveEventLoop& loop) override;
  void suspended(platform::ActiveEventLoop& loop) override;
  void window_event(platform::ActiveEventLoop& loop, std::uint64_t window, const platform::WindowEvent& event) override;
  void user_event(platform::ActiveEventLoop& loop, RuntimeEvent event) override;
  void about_to_wait(platform::ActiveEventLoop& loop) override;

  // Read by tests and the run function.
  vantrel_controller::VantrelController& controller() { return *m_controller; }
  const std::shared_ptr<platform::Window>& window() const { return m_window; }
  render_dispatch::RenderDispatch* dispatch() { return m_dispatch.get(); }
  bool first_present() const { return m_first_present; }
  bool always_on_top() const { return m_always_on_top; }
  float fling_velocity() const { return m_fling_velocity; }
  float line_wheel_remaining() const { return m_wheel_remaining; }

  /// Converts physical pixels of the client area to window coordinates.
  std::optional<WindowPoint> pointer_point(PixelPoint p) const;

 private:
  friend class HandlerAccess;

  Instant now() const { return m_services.now(); }
  HostFrameInput frame_input() const;
  float window_scale_factor() const;
  void fail_and_exit(platform::ActiveEventLoop& loop, std::string message);
  /// The close button or the system's close: ends the loop unless the host asks first.
  void close_window(platform::ActiveEventLoop& loop);

  // host_driven_application.cpp
  void create_main_window(platform::ActiveEventLoop& loop);
  void start_rendering(platform::ActiveEventLoop& loop);
  void run_host_update();
  void request_main_frame();
  std::optional<Instant> render_wake_deadline() const;
  void handle_lifecycle_event(platform::ActiveEventLoop& loop, const platform::WindowEvent& event);
  void line_wheel_step(Instant now);
  /// Puts the window on the accessibility bus once its first frame is up.
  void start_accessibility();

  // main_window_redraw.cpp
  void redraw_main_window(platform::ActiveEventLoop& loop, bool resize_mark);
  /// Whether a widget's deadline or the host's (`host_next`) comes by `limit`,
  /// so the loop asks for a frame then whatever the settle does.
  bool frame_due_by(Instant limit, std::optional<Instant> host_next) const;
  /// The earliest next step any mounted widget asks for.
  std::optional<Instant> earliest_widget_deadline() const;
  void rebuild_views();
  void update_window_ime();
  void set_ime_allowed_if_changed(bool wanted);
  void set_ime_area_if_changed(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h);
  void apply_window_command(platform::ActiveEventLoop& loop, const WindowCommand& command);
  void on_render_completion(platform::ActiveEventLoop& loop);
  void apply_frame_outcome(renderer_port::FrameOutcome outcome);
  /// The surface no longer matches the window: check the size again, settle
  /// before the next frame and ask for one.
  void reconfigure_surface();
  void render_surface_resize(std::uint32_t width, std::uint32_t height);
  void render_visibility_changed(bool occluded);
  bool render_device_check() const;

  // input_routing.cpp
  bool handle_input_event(const platform::WindowEvent& event);
  /// A press, key, wheel turn, touch or the pointer leaving takes the hover hint away.
  void dismiss_hover_hint(const platform::WindowEvent& event);
  void key_input(const platform::KeyboardInput& input);
  void wheel_input(const platform::MouseWheel& wheel);
  void mouse_input(const platform::MouseInput& input);
  void input_follow_up();
  vantrel_controller::ScrollOutcome route_host_input(float amount, bool wheel);

  // input_translation.cpp
  bool pointer_moved(PixelPoint p);
  void pointer_pressed(PixelPoint p, bool middle);
  bool pointer_released(PixelPoint p, bool middle);
  void pointer_tapped(PixelPoint p);
  void secondary_clicked(PixelPoint p);
  void touch_event(platform::TouchPhase phase, PixelPoint q);
  void fling_step(Instant frame_instant);
  bool key_pressed(std::uint8_t action, bool repeat);
  void refresh_after_scroll();

  // long_tap.cpp
  void check_long_tap();
  void open_text_selection_menu();

  std::unique_ptr<AppHost> m_host;
  ApplicationServices m_services;
  ScrollTuning m_tuning;
  std::unique_ptr<vantrel_controller::VantrelController> m_controller;
  std::unique_ptr<OverlayHandle> m_overlays;
  std::shared_ptr<platform::Window> m_window;
  std::unique_ptr<render_dispatch::RenderDispatch> m_dispatch;
  std::unique_ptr<renderer_port::FrameSceneSource> m_scene_source;
  // Holds the controller by reference: declared after it, so it goes first.
  std::unique_ptr<accessibility::AccessibilityBridge> m_accessibility;

  std::optional<PixelPoint> m_cursor;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> m_pending_size;
  std::uint32_t m_modifiers = 0;

  // Line-wheel scrolling and fling.
  float m_wheel_remaining = 0.0f;
  std::optional<Instant> m_wheel_last_step;
  std::optional<Instant> m_wheel_end;
  float m_fling_velocity = 0.0f;
  bool m_fling_boosted = false;
  std::optional<Instant> m_fling_last_step_at;

  // Touch.
  bool m_touch_down = false;
  bool m_touch_scrolling = false;
  std::optional<PixelPoint> m_touch_start;
  std::optional<PixelPoint> m_touch_last;
  std::optional<Instant> m_touch_last_move_at;
  std::optional<PixelPoint> m_long_tap_point;
  std::optional<Instant> m_long_tap_at;

  // Deadlines and redraw state.
  std::optional<Instant> m_host_deadline;
  std::optional<Instant> m_focus_deadline;
  bool m_settle_pending = false;
  std::optional<Instant> m_settle_started_at;
  std::uint64_t m_presented_scene_generation = 0;
  // When this application last warned of a skipped frame, on its own clock:
  // the warning is kept to one a second.
  std::optional<Instant> m_skip_warned_at;

  // Flags.
  bool m_resumed = false;
  bool m_redraw_requested = false;
  bool m_update_pending = false;
  // The window states the host last saw; a change runs the host again.
  bool m_seen_maximized = false, m_seen_always_on_top = false;
  // The built-in light theme is in effect until the host names another.
  bool m_last_dark = false;
  std::shared_ptr<const vantrel_theme::Theme> m_theme;
  bool m_first_present = false;
  bool m_always_on_top = false;
  bool m_window_focused = false;
  bool m_ime_allowed = false;
  std::optional<std::array<std::int64_t, 4>> m_ime_area;
};

/// The client area as the controller sees it: (px / w × 2 − 1, 1 − py / h × 2);
/// a zero dimension counts both as 1.
WindowPoint window_ndc(PixelPoint p, std::uint32_t width, std::uint32_t height);

/// The key action for a named key with the shift state, or none.
std::optional<std::uint8_t> named_key_action(platform::NamedKey key, std::uint32_t modifiers);

/// Ctrl+character shortcuts: a=17, c=18, x=19, v=20, z=21 (22 with shift), y=22.
std::optional<std::uint8_t> control_key_action(std::string_view character, std::uint32_t modifiers);

/// Fits a requested logical size into 90 % of the primary monitor, never
/// enlarging it; 900 x 1200 without a (finite, positive) request, and the
/// request unchanged when the monitor cannot be read.
std::pair<double, double> fit_initial_window_size(std::optional<std::pair<double, double>> requested,
                                                  std::optional<platform::MonitorInfo> monitor);

}  // namespace qim::vantrel_app::runtime
