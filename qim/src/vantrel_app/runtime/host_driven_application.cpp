// Application handler: window lifecycle, runtime events, the update pass that
// drives the host, frame demand and the loop's next wake-up.

#include "vantrel_app/runtime/host_driven_application.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/log.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/accessibility/accessibility_bridge.h"
#include "vantrel_app/runtime/framework_error_logger.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/timing.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_controller/viewport.h"
#include "vantrel_renderer/interop/context.h"

namespace qim::vantrel_app::runtime {
namespace {

namespace vc = vantrel_controller;
constexpr const char* kRuntimeTarget = "qim::vantrel_app::runtime";
// A wheel distance this small counts as finished. about_to_wait uses the same test before
// scheduling the next step, so the loop does not wake for a remainder that line_wheel_step would
// ignore.
constexpr float kEpsilon = 1.1920929e-7f;

// The controller as the renderer's scene source.
class ControllerSceneSource : public renderer_port::FrameSceneSource {
 public:
  // Takes a getter rather than a pointer, so each call reaches the controller that is current at
  // that moment, even after a rebuild has replaced it. The result is dereferenced unchecked, so
  // the getter must not return null.
  explicit ControllerSceneSource(std::function<vc::VantrelController*()> controller)
      : m_controller(std::move(controller)) {}
  std::uint64_t controller_instance() const override { return m_controller()->instance; }
  std::uint64_t scene_generation() const override { return m_controller()->scene_generation; }
  vc::VantrelController* controller() override { return m_controller(); }

 private:
  std::function<vc::VantrelController*()> m_controller;
};

Instant instant_from(MonotonicInstant at) {
  // The seconds are widened to 64 bits before the multiplication. For example, 2 s and 500 ns
  // become 2,000,000,500 ns. The result can be compared with now() only if the tick counts from
  // the steady clock's own epoch.
  return Instant(std::chrono::nanoseconds(static_cast<std::int64_t>(at.seconds) * 1'000'000'000 + at.nanos));
}

void earliest(std::optional<Instant>& best, std::optional<Instant> candidate, Instant now) {
  // A candidate at or before `now` is dropped, not returned as due, so callers have to act on due
  // work themselves. With now = 100 and best = 130, a candidate of 120 replaces best, while 140
  // and 100 leave it alone.
  if (!candidate || *candidate <= now) return;
  if (!best || *candidate < *best) best = candidate;
}

}  // namespace

HostDrivenApplication::HostDrivenApplication(std::unique_ptr<AppHost> host, ApplicationServices services,
                                             ScrollTuning tuning)
    : m_host(std::move(host)), m_services(std::move(services)), m_tuning(tuning) {
  // The controller exists before any window does, with a default viewport; resumed gives it the
  // real size and scale. This lets frame_input read the viewport without a null check.
  m_controller = vc::controller_new(vc::Viewport{});
  if (m_services.create_overlays) m_overlays = m_services.create_overlays();
  m_scene_source = std::make_unique<ControllerSceneSource>([this] { return m_controller.get(); });
}

HostDrivenApplication::~HostDrivenApplication() {
  // The dispatch joins its worker before the window it renders to goes away.
  m_dispatch.reset();
}

HostFrameInput HostDrivenApplication::frame_input() const {
  HostFrameInput input;
  // Size and scale come from the controller's viewport, not from the window, so the host sees the
  // same numbers as the layout even while a newer window size is still pending.
  input.viewport_width = m_controller->viewport.width;
  input.viewport_height = m_controller->viewport.height;
  input.scale = m_controller->viewport.scale;
  input.maximized = m_window && m_window->is_maximized();
  input.always_on_top = m_always_on_top;
  return input;
}

float HostDrivenApplication::window_scale_factor() const {
  if (!m_window) return 1.0f;
  // The floor of 0.1 keeps a zero or negative scale reported by the platform out of the viewport.
  return std::max(static_cast<float>(m_window->scale_factor()), 0.1f);
}

void HostDrivenApplication::fail_and_exit(platform::ActiveEventLoop& loop, std::string message) {
  // Logged as a loop-ending error, because an ordinary one is forgotten once the first frame is
  // presented and the run would then end without a reported failure. Callers return right after
  // this call.
  log_loop_ending_error(kRuntimeTarget, message);
  loop.exit();
}

void HostDrivenApplication::close_window(platform::ActiveEventLoop& loop) {
  if (!m_host || m_host->close_requested(m_overlays.get())) {
    loop.exit();
    return;
  }
  // The host opened its question: show it.
  input_follow_up();
}

// --- Lifecycle -----------------------------------------------------------------

void HostDrivenApplication::create_main_window(platform::ActiveEventLoop& loop) {
  platform::WindowAttributes attributes;
  attributes.title = m_host->window_title();
  // No icon yet: the host may still be drawing it, and the window is made
  // without waiting; it takes the icon before it is first shown (resumed).
  attributes.decorations = m_host->window_frame_mode() == WindowFrameMode::System;
  // Hidden until its first frame is on screen, so the user never sees an empty window.
  attributes.visible = false;
  const auto [width, height] = fit_initial_window_size(m_host->initial_window_size(), loop.primary_monitor());
  attributes.logical_width = width;
  attributes.logical_height = height;
  // On failure m_window stays null. That is how resumed learns that it must stop before it touches
  // the window.
  auto created = loop.create_window(attributes);
  if (!created) {
    std::string message = "failed to create application window";
    if (!created.error().cause.empty()) message += ": " + created.error().cause;
    fail_and_exit(loop, message);
    return;
  }
  m_window = std::move(*created);
  set_ime_allowed_if_changed(false);
  m_host->on_activated();
}

// Serves both the first start and the return from suspended, which drops the window and the
// dispatch. In both cases `existed` is false, so window, views and rendering are made anew. A
// resume without a prior suspend keeps the window and, if the dispatch is there too, only asks for
// a frame.
void HostDrivenApplication::resumed(platform::ActiveEventLoop& loop) {
  std::optional<renderer_port::ScopedFrameContext> frame_context;
  if (m_dispatch) frame_context.emplace(m_dispatch->gpu.texture_registry);

  m_resumed = true;
  loop.set_wait();
  m_host->on_resumed();
  const bool existed = m_window != nullptr;
  if (!existed) {
    create_main_window(loop);
    if (!m_window) return;
  }

  platform::PhysicalSize size = m_window->inner_size();
  // A window without an area, such as 0 x 0, is treated as 1 x 1, so neither the viewport nor the
  // pending surface size starts at zero.
  if (size.width == 0 || size.height == 0) size = {1, 1};
  const float scale = window_scale_factor();
  const vc::Viewport viewport{static_cast<float>(size.width), static_cast<float>(size.height), scale};
  if (!(viewport == m_controller->viewport)) {
    vc::controller_set_viewport(*m_controller, viewport);
    // Without this flag the run_host_update below could return early, and the host would not be
    // told of the new size or scale.
    m_update_pending = true;
  }
  if (!existed) {
    // Built once, with the theme the host's first frame applies: built with
    // any other, every widget would be built again in that frame.
    if (auto first = m_host->initial_theme()) {
      if (m_services.apply_theme) m_services.apply_theme(first->theme, first->dark);
      // Recording the theme and the dark flag makes the comparison in run_host_update come out
      // equal when the host's first frame returns the same pair; otherwise the views built below
      // would be built a second time. The move has to come after apply_theme, which still reads
      // first->theme.
      m_theme = std::move(first->theme);
      m_last_dark = first->dark;
    }
    rebuild_views();
  }
  run_host_update();
  // Drawn meanwhile beside the window's making and the first page's
  // building; set before the window is shown, with or before its first frame.
  if (!existed) m_window->set_icon(m_host->window_icon());
  m_pending_size = std::make_pair(size.width, size.height);
  m_settle_pending = false;
  m_settle_started_at.reset();

  if (m_dispatch && existed) {
    request_main_frame();
    return;
  }
  start_rendering(loop);
}

void HostDrivenApplication::start_rendering(platform::ActiveEventLoop& loop) {
  if (!m_dispatch) {
    if (!m_window) {
      fail_and_exit(loop, "missing window");
      return;
    }
    render_dispatch::DispatchHooks hooks;
    hooks.renderer = m_services.renderer;
    hooks.now = m_services.now;
    hooks.tick_sequence = m_services.tick_sequence;
    hooks.activate_frame_clock = m_services.activate_frame_clock;
    auto created = render_dispatch::render_dispatch_create(m_window, *m_scene_source, std::move(hooks));
    if (!created) {
      fail_and_exit(loop, renderer_port::error_chain_text(created.error()));
      return;
    }
    m_dispatch = std::move(*created);
  }
  // The size left by resumed is applied before startup, so the first frame is drawn for the real
  // window size. Taking it out of m_pending_size keeps it from being applied twice.
  if (m_pending_size) {
    const auto [w, h] = *m_pending_size;
    m_pending_size.reset();
    render_surface_resize(w, h);
  }
  // A result that tests false is the branch where the first frame counts as shown: errors kept so
  // far that did not end the loop are dropped, and m_first_present opens the way for prewarming
  // and accessibility. Otherwise the flag stays unset and frames are still requested below.
  if (!render_dispatch::render_dispatch_startup(*m_dispatch, *m_scene_source, m_presented_scene_generation)) {
    m_first_present = true;
    framework_note_first_frame_presented();
    set_main_window_first_frame_shown(true);
    // The host's next update sees the frame up and starts what waited for it.
    runtime_request_frame();
  }
  request_main_frame();
  request_main_frame();
}

void HostDrivenApplication::suspended(platform::ActiveEventLoop&) {
  std::optional<renderer_port::ScopedFrameContext> frame_context;
  if (m_dispatch) frame_context.emplace(m_dispatch->gpu.texture_registry);

  m_resumed = false;
  // Focus, press, touch, wheel and fling state is cleared here because the window that produced it
  // is about to go. If it were left, a finger that was down or a running fling would carry on in
  // the next window without its matching end event.
  m_window_focused = false;
  vc::controller_set_window_focused(*m_controller, false);
  vc::controller_clear_press(*m_controller);
  m_touch_down = false;
  m_touch_scrolling = false;
  m_touch_last.reset();
  m_touch_last_move_at.reset();
  m_long_tap_point.reset();
  m_long_tap_at.reset();
  m_touch_start.reset();
  m_fling_last_step_at.reset();
  m_wheel_remaining = 0.0f;
  m_fling_velocity = 0.0f;
  m_wheel_last_step.reset();
  m_wheel_end.reset();
  set_ime_allowed_if_changed(false);
  m_ime_area.reset();
  m_host->on_suspending();
  if (m_services.activate_frame_clock) m_services.activate_frame_clock(false);
  m_host->on_deactivated();
  // The order matters: the scoped context names the dispatch's texture registry, so it ends before
  // the dispatch is destroyed, and the dispatch goes before the window it renders to.
  frame_context.reset();
  m_dispatch.reset();
  m_window.reset();
  m_first_present = false;
  set_main_window_first_frame_shown(false);
}

void HostDrivenApplication::window_event(platform::ActiveEventLoop& loop, std::uint64_t window,
                                         const platform::WindowEvent& event) {
  if (!m_window || window != m_window->id()) return;
  std::optional<renderer_port::ScopedFrameContext> frame_context;
  if (m_dispatch) frame_context.emplace(m_dispatch->gpu.texture_registry);
  // Input is offered first; the lifecycle handler sees just the events that the input handler did
  // not take.
  if (handle_input_event(event)) return;
  handle_lifecycle_event(loop, event);
}

void HostDrivenApplication::handle_lifecycle_event(platform::ActiveEventLoop& loop, const platform::WindowEvent& event) {
  if (const auto* resized = std::get_if<platform::Resized>(&event)) {
    const std::uint32_t w = resized->width;
    const std::uint32_t h = resized->height;
    // A zero size is passed to an existing surface at once and remembered, but no frame is
    // requested since there is nothing to draw into. The next non-zero size overwrites it.
    if (w == 0 || h == 0) {
      if (m_dispatch) render_surface_resize(w, h);
      m_pending_size = std::make_pair(w, h);
      return;
    }
    m_pending_size = std::make_pair(w, h);
    // A threaded dispatch redraws inside the resize event. Otherwise requests are merged: if
    // 800x600, 820x610 and 840x620 arrive before the redraw, the first one asks for a frame and
    // the other two only replace m_pending_size, so the redraw finds 840x620.
    if (m_dispatch && m_dispatch->threaded) {
      m_redraw_requested = false;
      request_main_frame();
      redraw_main_window(loop, true);
    } else if (!m_redraw_requested) {
      m_redraw_requested = true;
      request_main_frame();
    }
  } else if (std::holds_alternative<platform::CloseRequested>(event)) {
    close_window(loop);
  } else if (std::holds_alternative<platform::Destroyed>(event)) {
    // Reached only while m_window is still held. suspended releases the window itself, and
    // window_event ignores whatever arrives after that.
    fail_and_exit(loop, "the application window was destroyed by another program");
  } else if (const auto* focused = std::get_if<platform::Focused>(&event)) {
    m_window_focused = focused->focused;
    // Any window drag ended when focus moved: the next click is an ordinary one.
    set_window_drag_pending(false);
    const bool changed = vc::controller_set_window_focused(*m_controller, focused->focused);
    update_window_ime();
    // Gaining focus asks for a frame even if the controller reports no change; losing it does so
    // only when something changed.
    if (changed || focused->focused) request_main_frame();
  } else if (const auto* occluded = std::get_if<platform::Occluded>(&event)) {
    if (m_dispatch) render_visibility_changed(occluded->occluded);
    if (!occluded->occluded) request_main_frame();
  } else if (const auto* dropped = std::get_if<platform::FileDropped>(&event)) {
    m_host->file_dropped(dropped->path);
    // Forces the host's frame to run in the next update pass, even if its needs_frame would answer
    // false.
    m_update_pending = true;
    request_main_frame();
  } else if (std::holds_alternative<platform::RedrawRequested>(event)) {
    m_redraw_requested = false;
    redraw_main_window(loop, false);
  }
}

void HostDrivenApplication::user_event(platform::ActiveEventLoop& loop, RuntimeEvent event) {
  std::optional<renderer_port::ScopedFrameContext> frame_context;
  if (m_dispatch) frame_context.emplace(m_dispatch->gpu.texture_registry);

  switch (event.kind()) {
    case RuntimeEventKind::Wake:
      // Cleared first, so a request made from here on posts a new wake.
      wake_pending().store(false, std::memory_order_release);
      if (m_services.drain_ui_callbacks) m_services.drain_ui_callbacks();
      m_update_pending = true;
      run_host_update();
      request_main_frame();
      return;
    case RuntimeEventKind::GpuDeviceEvent: {
      const auto& device = std::get<GpuDeviceEvent>(event.payload);
      // The renderer raises its context's event flag when it posts; the
      // event has now been seen, whichever window it concerns.
      if (auto context = vantrel_renderer::interop::render_context_lookup(device.context)) {
        context->second->store(false);
      }
      // From here on only this window's own context matters. The flag above is cleared before this
      // test so that an event for another context does not leave that context's flag raised.
      if (!m_dispatch || device.context != m_dispatch->gpu.texture_registry) return;
      if (device.reason == GpuDeviceReason::RendererHealthy) {
        m_update_pending = true;
        vc::controller_repaint_all(*m_controller, vc::FullSceneReason::SurfaceRestored);
        request_main_frame();
      } else if (render_device_check()) {
        request_main_frame();
      }
      return;
    }
    case RuntimeEventKind::RenderComplete: {
      const auto& complete = std::get<RenderCompleteEvent>(event.payload);
      // A completion whose serial differs was posted for another dispatch, for instance one
      // dropped by suspended, and must not be counted against the current one.
      if (!m_dispatch || m_dispatch->serial != complete.target) return;
      on_render_completion(loop);
      // A size that is still pending after the completion needs one more frame to be applied.
      if (m_pending_size) request_main_frame();
      return;
    }
    case RuntimeEventKind::FrameTick: {
      if (!m_services.take_tick) return;
      // The tick is taken out even when there is no dispatch, so a stale one is not left for a
      // dispatch created later.
      const std::optional<FrameTickRecord> tick = m_services.take_tick();
      if (tick && m_dispatch) render_dispatch::on_frame_tick(*m_dispatch, tick->sequence, instant_from(tick->at));
      return;
    }
    case RuntimeEventKind::WindowCommand:
      apply_window_command(loop, std::get<WindowCommandEvent>(event.payload).command);
      return;
  }
}

// --- Update pass and frame demand ---------------------------------------------

void HostDrivenApplication::run_host_update() {
  const bool overlay_work = m_overlays && m_overlays->has_pending_work();
  const HostFrameInput input = frame_input();
  // The seen values are updated before the early return, so a change of the maximized or on-top
  // state triggers one pass and not one on each turn.
  const bool window_state_changed =
      input.maximized != m_seen_maximized || input.always_on_top != m_seen_always_on_top;
  m_seen_maximized = input.maximized;
  m_seen_always_on_top = input.always_on_top;
  // The order of the tests means needs_frame is not called when an update is already pending or
  // the window state changed. A host must not count on being asked before every frame.
  if (!m_update_pending && !window_state_changed && !m_host->needs_frame() && !overlay_work) return;

  const std::uint64_t generation = m_controller->scene_generation;
  if (m_window && m_first_present && m_services.prewarm_wake) m_services.prewarm_wake(m_controller->viewport.scale);

  // Two passes at most. If the first changes the theme or asks for a rebuild, the second lets the
  // host fill the new widgets. A host that asks for a rebuild each time therefore costs two
  // rebuilds per update and cannot trap the loop here.
  for (int pass = 1; pass <= 2; ++pass) {
    HostFrameOutput output = m_host->frame(*m_controller, m_overlays.get(), frame_input());
    // Themes are compared by pointer, not by content. A host that returns a newly allocated but
    // identical theme on each frame causes a full rebuild each time, so it should keep and return
    // the same object.
    const bool same_theme = output.dark == m_last_dark && output.theme == m_theme;
    if (same_theme && !output.rebuild_views) {
      vc::controller_reset_inset(*m_controller);
      if (m_overlays) m_overlays->build_frame(*m_controller);
      m_update_pending = false;
      // A first pass that left the scene as it was needs no drawing: generation 7 before and 7
      // after requests nothing, 8 after requests a frame. Reaching the second pass means the views
      // were rebuilt, so it always requests one.
      if (!(pass == 1 && m_controller->scene_generation == generation)) request_main_frame();
      return;
    }
    if (!same_theme) {
      if (m_services.apply_theme) m_services.apply_theme(output.theme, output.dark);
      m_theme = output.theme;
      m_last_dark = output.dark;
    }
    // A new theme restyles every widget, so the views are rebuilt with it.
    rebuild_views();
    if (pass == 2) {
      vc::controller_reset_inset(*m_controller);
      if (m_overlays) m_overlays->build_frame(*m_controller);
      m_update_pending = false;
      request_main_frame();
    }
  }
}

void HostDrivenApplication::request_main_frame() {
  // Until rendering has started there is no dispatch to hold the demand, so the window's own
  // redraw request stands in. Without a window the call does nothing.
  if (!m_dispatch) {
    if (m_window) m_window->request_redraw();
    return;
  }
  render_dispatch::raise_frame_demand(*m_dispatch);
}

std::optional<Instant> HostDrivenApplication::render_wake_deadline() const {
  if (!m_dispatch || !m_dispatch->is_ready()) return std::nullopt;
  std::optional<Instant> best;
  const Instant t = now();
  earliest(best, m_dispatch->not_before, t);
  earliest(best, m_dispatch->recovery_deadline, t);
  return best;
}

void HostDrivenApplication::line_wheel_step(Instant t) {
  if (std::abs(m_wheel_remaining) <= kEpsilon) return;
  // Steps are about 1/60 s apart, and the last one is pulled forward to the end time so the scroll
  // does not overrun it. With no earlier step recorded, the step runs at once.
  Instant step_time = m_wheel_last_step ? *m_wheel_last_step + std::chrono::nanoseconds(16'666'667) : t;
  if (m_wheel_end && step_time > *m_wheel_end) step_time = *m_wheel_end;
  if (t < step_time) return;
  float amount = m_wheel_remaining;
  if (m_wheel_end && t < *m_wheel_end && m_wheel_last_step) {
    const double span = std::chrono::duration<double>(*m_wheel_end - *m_wheel_last_step).count();
    double fraction = std::chrono::duration<double>(t - *m_wheel_last_step).count() / span;
    if (span <= kEpsilon || fraction > 1.0) fraction = 1.0;
    // Each step takes the share of the remaining distance that matches the share of remaining time
    // gone by, which gives a steady speed. With 90 left and the end 60 ms after the last step, a
    // step at 20 ms takes 1/3 (30), one at 40 ms takes 1/2 of 60 (30), and the one at 60 ms takes
    // the last 30.
    amount = static_cast<float>(m_wheel_remaining * fraction);
  } else if (m_wheel_end) {
    m_wheel_end.reset();
  }
  m_wheel_remaining -= amount;
  // With no end time left the whole remainder was just applied. Storing an exact zero stops any
  // further steps from being scheduled.
  if (!m_wheel_end) m_wheel_remaining = 0.0f;
  m_wheel_last_step = t;
  const vc::ScrollOutcome outcome = route_host_input(amount, true);
  if (outcome.moved && !outcome.direct_wheel) {
    m_fling_boosted = outcome.result_hint;
  } else {
    // A step that moved nothing, or that was handled as a direct wheel, also ends the fling. With
    // zero velocity about_to_wait no longer counts it as animation.
    m_fling_velocity = 0.0f;
    m_fling_boosted = false;
    m_fling_last_step_at.reset();
  }
}

void HostDrivenApplication::start_accessibility() {
  accessibility::BridgeHooks hooks;
  hooks.window_title = [this] { return m_host->window_title(); };
  hooks.locale = [this] { return m_host->locale(); };
  hooks.window_origin = [this] { return m_window ? m_window->inner_position() : std::nullopt; };
  hooks.window_focused = [this] { return m_window_focused; };
  hooks.post_to_ui = m_services.post_ui_callback;
  hooks.acted = [this] { input_follow_up(); };
  // Read through the pointer at each ask: a new theme or language replaces the controller.
  m_accessibility = std::make_unique<accessibility::AccessibilityBridge>(
      [this]() -> vc::VantrelController& { return *m_controller; }, std::move(hooks));
  // The bridge is created even when there is no way to post to the UI thread, but it is started
  // only with one. Its mere existence keeps about_to_wait from coming back here.
  if (m_services.post_ui_callback) m_accessibility->start();
}

// Runs before the loop sleeps, in three stages: bring host, wheel and layout up to date, decide
// whether a frame is needed, then pick the earliest future deadline to wake for. Work already due
// must be caught in the second stage, because `earliest` ignores past times in the third.
void HostDrivenApplication::about_to_wait(platform::ActiveEventLoop& loop) {
  if (!m_dispatch || !m_dispatch->is_ready()) {
    if (m_services.activate_frame_clock) m_services.activate_frame_clock(false);
    loop.set_wait();
    return;
  }
  // A hint that came due opens in this turn's update.
  const std::optional<Instant> hint_due = m_overlays ? m_overlays->hover_hint_step(*m_controller, now()) : std::nullopt;
  run_host_update();
  if (m_touch_down) check_long_tap();

  // Read after the host update, so time spent there counts, and then shared by the checks below so
  // that they agree on what is due.
  const Instant t = now();
  line_wheel_step(t);
  // Layout is settled before the accessibility bridge is updated and before the widget deadlines
  // are read.
  vc::controller_ensure_layout_if_dirty(*m_controller);
  if (m_first_present && !m_accessibility) start_accessibility();
  if (m_accessibility) m_accessibility->after_update();

  const std::optional<Instant> widget_deadline = earliest_widget_deadline();
  const bool widgets_due = widget_deadline && *widget_deadline <= t;

  bool host_due = false;
  const bool host_animating = m_host->is_animating();
  const std::optional<Instant> host_next = host_animating ? std::nullopt : m_host->next_deadline();
  if (host_animating || !host_next) {
    m_host_deadline.reset();
  } else {
    // A stored deadline can move earlier but not later: with 500 ms stored, a new answer of 800 ms
    // leaves 500 ms in place. It is cleared above when the host animates or has no deadline.
    m_host_deadline = m_host_deadline ? std::min(*m_host_deadline, *host_next) : *host_next;
    host_due = *m_host_deadline <= t;
  }

  bool scene_changed = false;
  // While not_before lies ahead, a changed scene does not ask for a frame; render_wake_deadline
  // wakes the loop at that time. Once it has passed, a frame is requested even if the scene is the
  // same.
  if (m_dispatch->not_before && *m_dispatch->not_before > t) {
    scene_changed = false;
  } else if (m_dispatch->not_before) {
    scene_changed = true;
  } else {
    const auto& last = m_dispatch->pacing.last_submission;
    // The instance is compared as well as the generation, since a replacement controller could
    // happen to carry the same generation number as the one last submitted.
    scene_changed = !last || last->controller_instance != m_controller->instance ||
                    last->scene_generation != m_controller->scene_generation;
  }

  bool caret_due = false;
  if (m_focus_deadline && *m_focus_deadline <= t) {
    caret_due = true;
    // Cleared once it has been used; the controller's new deadline is read further down, after the
    // tick.
    m_focus_deadline.reset();
  } else if (auto focus = vc::controller_focus_deadline(*m_controller); focus && *focus <= t) {
    caret_due = true;
  }

  const bool overlay_work = m_overlays && m_overlays->has_pending_work();
  const bool animating = std::abs(m_fling_velocity) >= m_tuning.min_fling_velocity || overlay_work ||
                         host_animating || vc::controller_has_animation(*m_controller);
  m_dispatch->animating = animating;

  if (widgets_due || host_due || scene_changed || caret_due || animating) {
    // The tick comes before the request so that the frame shows the caret's new state.
    if (caret_due) vc::controller_tick(*m_controller, t);
    request_main_frame();
  }
  if (!m_dispatch) return;

  std::optional<Instant> next;
  m_focus_deadline = vc::controller_focus_deadline(*m_controller);
  earliest(next, m_focus_deadline, t);
  earliest(next, widget_deadline, t);
  // One that fell due during this turn wakes the next one at once.
  if (hint_due) earliest(next, std::max(*hint_due, t + std::chrono::milliseconds(1)), t);
  if (!host_animating) earliest(next, m_host_deadline, t);
  if (std::abs(m_wheel_remaining) > kEpsilon && m_wheel_last_step) {
    // Uses the same interval and the same cap as line_wheel_step. If the two differed, the loop
    // could wake too early for a step to be taken, or too late for smooth scrolling.
    Instant step = *m_wheel_last_step + std::chrono::nanoseconds(16'666'667);
    if (m_wheel_end && step > *m_wheel_end) step = *m_wheel_end;
    earliest(next, step, t);
  }
  // Wakes the loop for check_long_tap even if the finger stays still and sends no events: a touch
  // recorded at 1000 ms is looked at again at 1420 ms.
  if (m_touch_down && m_long_tap_at) earliest(next, *m_long_tap_at + std::chrono::milliseconds(420), t);
  earliest(next, render_wake_deadline(), t);
  // Scheduling runs first, so the pacing deadline and the frame clock choice below are read from
  // the dispatch after it has been brought up to date.
  render_dispatch::schedule_frames(*m_dispatch);
  earliest(next, render_dispatch::pacing_deadline(*m_dispatch, render_dispatch::should_render_now(*m_dispatch)), t);
  if (m_services.activate_frame_clock) m_services.activate_frame_clock(render_dispatch::wants_frame_clock(*m_dispatch));
  if (next) {
    loop.set_wait_until(*next);
  } else {
    // No future deadline remains, so the loop sleeps until an event arrives.
    loop.set_wait();
  }
}

}  // namespace qim::vantrel_app::runtime
