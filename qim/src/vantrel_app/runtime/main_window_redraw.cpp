// The main window's redraw and the window services around it: view rebuild,
// IME placement, window commands, render completions and frame outcomes.

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/log.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/accessibility/accessibility_bridge.h"
#include "vantrel_app/runtime/framework_error_logger.h"
#include "vantrel_app/runtime/host_driven_application.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/timing.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_controller/viewport.h"

namespace qim::vantrel_app::runtime {
namespace {

namespace vc = vantrel_controller;
namespace rd = render_dispatch;
using renderer_port::FrameOutcome;
constexpr const char* kRuntimeTarget = "qim::vantrel_app::runtime";
// About a sixtieth of a second. A settle ends on the first redraw that finds this much time gone
// with nothing changed, advanced or moving.
constexpr std::chrono::nanoseconds kSettlePeriod{16'666'666};

// Limits the result to the 32-bit range, so the narrowing casts in update_window_ime stay defined:
// 1e12 becomes 2147483647 and NaN becomes 0.
std::int64_t round_saturating(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int64_t>(rounded);
}

std::uint32_t ceil_at_least_one(double value) {
  // Written as a negated comparison so that NaN lands here too. 0.2 and NaN give 1, while 12.1
  // goes on to give 13.
  if (!(value > 1.0)) return 1;
  if (value >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(std::ceil(value));
}

}  // namespace

// Works in a fixed order: adopt a pending size, open a frame, let the host and animations step,
// decide whether another frame is needed, render, then apply the outcome. The early returns all
// come before rendering, so they draw nothing.
void HostDrivenApplication::redraw_main_window(platform::ActiveEventLoop& loop, bool resize_mark) {
  if (!m_resumed) return;

  if (m_pending_size) {
    // A resize waits until no frame is in flight. Draining may also drop m_dispatch, which is why
    // it is tested again afterwards. If frames remain, m_pending_size is kept and
    // m_redraw_requested stands in for the cleared pacing request, so a later redraw can try
    // again.
    on_render_completion(loop);
    if (m_dispatch && !m_dispatch->coordinator.in_flight.empty()) {
      m_dispatch->pacing.redraw_requested = false;
      m_dispatch->pacing.pending.reset();
      m_redraw_requested = true;
      return;
    }
  }

  bool size_pending = false;
  if (m_pending_size) {
    std::optional<std::pair<std::uint32_t, std::uint32_t>> chosen;
    // The window's present size wins over the recorded one, which may be out of date. The recorded
    // size serves only when the window is absent or reports a zero side; if that has a zero side
    // too, the resize is dropped.
    if (m_window) {
      const platform::PhysicalSize current = m_window->inner_size();
      if (current.width != 0 && current.height != 0) chosen = std::make_pair(current.width, current.height);
    }
    if (!chosen && m_pending_size->first != 0 && m_pending_size->second != 0) chosen = m_pending_size;
    if (!chosen) {
      m_pending_size.reset();
    } else {
      m_pending_size = chosen;
      size_pending = true;
      if (!m_dispatch) return;
      if (chosen->first != m_dispatch->width || chosen->second != m_dispatch->height) {
        m_dispatch->width = chosen->first;
        m_dispatch->height = chosen->second;
        m_dispatch->has_area = chosen->first != 0 && chosen->second != 0;
        rd::viewport_change(*m_dispatch);
      }
    }
  }

  Instant frame_instant{};
  if (resize_mark || size_pending) {
    if (!m_dispatch) return;
    // A resize frame skips pacing, so any paced request still waiting is cleared first. The ticket
    // is read without a check: a true result from begin_redraw_frame has to mean that one is set.
    m_dispatch->pacing.redraw_requested = false;
    m_dispatch->pacing.pending.reset();
    if (!rd::begin_redraw_frame(*m_dispatch)) return;
    frame_instant = m_dispatch->ticket->requested_at;
  } else {
    if (!m_dispatch) return;
    const std::optional<Instant> paced = rd::begin_paced_frame(*m_dispatch);
    if (!paced) return;
    frame_instant = *paced;
  }

  // Declared at function level so that it stays alive through the host update, the widget
  // synchronisation and the rendering below.
  std::optional<renderer_port::ScopedFrameContext> frame_context;
  if (m_dispatch) frame_context.emplace(m_dispatch->gpu.texture_registry);

  // The controller takes the new size only once a frame is open. The returns above leave
  // m_pending_size set, so a refused frame does not lose the resize.
  if (m_pending_size) {
    const float scale = window_scale_factor();
    const vc::Viewport viewport{static_cast<float>(std::max(m_pending_size->first, 1u)),
                                static_cast<float>(std::max(m_pending_size->second, 1u)), scale};
    if (!(viewport == m_controller->viewport)) {
      vc::controller_set_viewport(*m_controller, viewport);
      m_update_pending = true;
    }
    m_pending_size.reset();
    if (m_dispatch) {
      m_settle_pending = true;
      m_settle_started_at = now();
    }
  }

  // The fling and the host update come before the host's animation state and deadline are read, so
  // what they change counts in this frame.
  fling_step(frame_instant);
  run_host_update();

  // The host's widgets are synchronised only while it animates or once its deadline has come.
  bool synchronise = false;
  const bool host_animating = m_host->is_animating();
  const std::optional<Instant> host_next = m_host->next_deadline();
  if (host_animating) {
    m_host_deadline.reset();
    synchronise = true;
  } else if (!host_next) {
    m_host_deadline.reset();
  } else {
    // The earlier deadline wins, so a host that moves its deadline back cannot cancel one already
    // remembered. With 10 ms remembered, 30 ms newly reported and a frame at 12 ms, the widgets
    // synchronise now and 30 ms is kept; with a frame at 5 ms, 10 ms stays.
    const Instant m = m_host_deadline ? std::min(*m_host_deadline, *host_next) : *host_next;
    if (m <= frame_instant) {
      synchronise = true;
      m_host_deadline = *host_next > frame_instant ? std::optional<Instant>(*host_next) : std::nullopt;
    } else {
      m_host_deadline = m;
    }
  }

  bool changed = false;
  if (synchronise) {
    // Comparing generations also catches scene changes that sync_widgets did not report or that
    // came from building the overlays.
    const std::uint64_t generation = m_controller->scene_generation;
    changed = m_host->sync_widgets(*m_controller, m_overlays.get(), frame_input());
    if (m_overlays && m_overlays->has_pending_work()) m_overlays->build_frame(*m_controller);
    changed = changed || m_controller->scene_generation != generation;
  }
  // A widget that steps on its own deadlines (a spinner, a blinking mark)
  // gets one frame a step, this one: another frame or a settle after it
  // would only draw the same scene again until its next step asks for one.
  // Running animations still settle.
  const bool running = vc::controller_has_animation(*m_controller);
  // The running flag is read before this call, so an animation that finishes on this very step
  // still counts as running and gets its settle.
  const bool advanced = vc::controller_advance_animations(*m_controller, frame_instant);
  const bool own_step_only = advanced && !running && !changed;
  if (changed || (advanced && running)) {
    m_settle_pending = true;
    m_settle_started_at = now();
  }

  const bool overlay_work = m_overlays && m_overlays->has_pending_work();
  const bool moving = window_drag_pending() || std::abs(m_fling_velocity) >= m_tuning.min_fling_velocity ||
                      overlay_work || host_animating || vc::controller_has_animation(*m_controller);
  // With nothing moving, a frame some clock already asks for before the
  // settle period ends (a widget's next animation step, the host's deadline)
  // carries the settle on; the frames before it would draw this scene again.
  const bool settle_carried = !moving && m_settle_pending && m_settle_started_at &&
                              frame_due_by(*m_settle_started_at + kSettlePeriod, host_next);
  // A changed or advanced scene asks for a further frame unless a known deadline or the widget's
  // own step makes it needless. Without a change, a settle started at 0 ms asks again at 8 ms, and
  // at 17 ms it ends, raises settle_counter and requests one last frame.
  if (changed || advanced) {
    if (!settle_carried && !own_step_only) request_main_frame();
  } else if (moving) {
    // Motion alone requests nothing here; the checks after rendering do that for flings, overlays
    // and animations.
    if (m_settle_pending) request_main_frame();
  } else if (m_settle_pending) {
    if (m_settle_started_at && now() - *m_settle_started_at < kSettlePeriod) {
      if (!settle_carried) request_main_frame();
    } else {
      m_settle_pending = false;
      if (m_dispatch) ++m_dispatch->settle_counter;
      request_main_frame();
    }
  }

  std::optional<FrameOutcome> outcome;
  if (m_dispatch) {
    m_dispatch->interactive_move = window_drag_pending();
    outcome = rd::render_frame("main-window", *m_dispatch, *m_scene_source, m_presented_scene_generation);
  }

  // State is read afresh after rendering rather than taken from the flags above, because the work
  // in between may have started or ended something.
  if (vc::controller_refresh_dirty(*m_controller)) request_main_frame();
  if (std::abs(m_fling_velocity) >= m_tuning.min_fling_velocity || (m_overlays && m_overlays->has_pending_work()) ||
      m_host->is_animating() || vc::controller_has_animation(*m_controller)) {
    request_main_frame();
  }
  if (outcome) apply_frame_outcome(*outcome);
}

// The limit is inclusive. The host's deadline is tried first, since the widget answer needs a walk
// over every entry.
bool HostDrivenApplication::frame_due_by(Instant limit, std::optional<Instant> host_next) const {
  if (host_next && *host_next <= limit) return true;
  const std::optional<Instant> widgets = earliest_widget_deadline();
  return widgets && *widgets <= limit;
}

std::optional<Instant> HostDrivenApplication::earliest_widget_deadline() const {
  std::optional<Instant> earliest;
  for (const auto& entry : m_controller->entries) {
    if (auto d = vc::controller_entry_deadline(*m_controller, entry); d && (!earliest || *d < *earliest)) earliest = d;
  }
  return earliest;
}

// Order matters: the viewport and focus marks are read from the old controller before it is
// replaced, and the new overlays exist before build_views receives them. The new controller is
// filled completely before it takes the old one's place.
void HostDrivenApplication::rebuild_views() {
  std::optional<renderer_port::ScopedFrameContext> frame_context;
  if (m_dispatch) frame_context.emplace(m_dispatch->gpu.texture_registry);
  // A reader holding the old build's objects is told they went.
  if (m_accessibility) m_accessibility->views_replacing();
  if (m_services.create_overlays) m_overlays = m_services.create_overlays();
  // The focus comes back to the same control in the new views.
  std::vector<vc::FocusMark> focus = vc::controller_focus_marks(*m_controller);
  auto fresh = vc::controller_new(m_controller->viewport);
  m_host->build_views(*fresh, m_overlays.get());
  m_controller = std::move(fresh);
  vc::controller_restore_focus_marks(*m_controller, std::move(focus));
  // The number belonged to the old controller's scenes and says nothing about the new one's.
  // apply_frame_outcome compares controller instances, so a late frame of the old controller
  // cannot bring it back.
  m_presented_scene_generation = 0;
  if (m_dispatch) {
    ++m_dispatch->view_rebuild_counter;
    m_dispatch->pacing.last_submission.reset();
  }
}

void HostDrivenApplication::set_ime_allowed_if_changed(bool wanted) {
  if (wanted == m_ime_allowed) return;
  if (m_window) m_window->set_ime_allowed(wanted);
  m_ime_allowed = wanted;
}

// Repeated calls with the same area do not reach the window. update_window_ime clears the
// remembered area when the caret or key focus goes, so the next caret is sent even if it sits in
// the same place.
void HostDrivenApplication::set_ime_area_if_changed(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h) {
  const std::array<std::int64_t, 4> area{x, y, w, h};
  if (m_ime_area && *m_ime_area == area) return;
  if (m_window) m_window->set_ime_cursor_area(x, y, w, h);
  m_ime_area = area;
}

void HostDrivenApplication::update_window_ime() {
  if (!m_resumed || !m_window) return;
  const bool allowed = vc::controller_focus_wants_keys(*m_controller);
  set_ime_allowed_if_changed(allowed);
  if (!allowed) {
    m_ime_area.reset();
    return;
  }
  const std::optional<vc::Rect> caret = vc::controller_focused_caret_rect(*m_controller);
  if (!caret) {
    m_ime_area.reset();
    return;
  }
  platform::PhysicalSize size = m_window->inner_size();
  if (size.width == 0 || size.height == 0) size = {1, 1};
  const double w = size.width;
  const double h = size.height;
  // Caret coordinates are centred, run from -1 to 1 and have y pointing up; the window wants a
  // top-left corner in pixels. In an 800 by 800 window, a caret at (0, 0.5) sized 0.125 by 0.25
  // gives x 375, y 150, width 50 and height 100.
  const double x = round_saturating((caret->x - caret->width / 2.0 + 1.0) * 0.5 * w);
  const double y = round_saturating((1.0 - (caret->y + caret->height / 2.0)) * 0.5 * h);
  set_ime_area_if_changed(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                          ceil_at_least_one(caret->width * 0.5 * w), ceil_at_least_one(caret->height * 0.5 * h));
}

void HostDrivenApplication::apply_window_command(platform::ActiveEventLoop& loop, const WindowCommand& command) {
  // Closing must work without a window, so it is handled before the window test that guards the
  // other commands.
  if (command.kind == WindowCommandKind::Close) {
    close_window(loop);
    return;
  }
  if (!m_window) return;
  switch (command.kind) {
    case WindowCommandKind::Close:
      break;
    case WindowCommandKind::Minimize:
      m_window->minimize();
      break;
    case WindowCommandKind::BringForward:
      m_window->bring_forward();
      break;
    case WindowCommandKind::Maximize:
      m_window->maximize();
      break;
    case WindowCommandKind::Restore:
      m_window->restore();
      break;
    case WindowCommandKind::ToggleAlwaysOnTop:
      m_always_on_top = !m_always_on_top;
      m_window->set_always_on_top(m_always_on_top);
      break;
    case WindowCommandKind::SetMinInnerSize:
      m_window->set_min_inner_size(std::max(command.width, 1u), std::max(command.height, 1u));
      m_window->reapply_inner_size();
      break;
    case WindowCommandKind::DragMove:
      // The drag is marked pending only if the window accepted it. While marked, the redraw counts
      // it as motion and passes it on as interactive_move.
      if (m_window->drag_move()) set_window_drag_pending(true);
      break;
    case WindowCommandKind::DragResize:
      if (m_window->drag_resize(command.edge)) set_window_drag_pending(true);
      break;
  }
}

// Applies what finished frames reported, low before high. A fatal result drops m_dispatch and ends
// the loop, so callers must test m_dispatch again afterwards.
void HostDrivenApplication::on_render_completion(platform::ActiveEventLoop& loop) {
  if (!m_dispatch) return;
  auto drained = rd::drain_render_completions(*m_dispatch);
  if (auto* status = std::get_if<rd::StatusPair>(&drained)) {
    if (status->low) apply_frame_outcome(*status->low);
    if (status->high) apply_frame_outcome(*status->high);
  } else if (auto* fatal = std::get_if<rd::DrainFatal>(&drained)) {
    log_loop_ending_error(kRuntimeTarget, fatal->text);
    m_dispatch.reset();
    loop.exit();
  }
}

// Restarts the settle period when both window and dispatch exist, since the surface may have
// changed size, and then asks for a frame to draw on it.
void HostDrivenApplication::reconfigure_surface() {
  if (m_window && m_dispatch) {
    rd::window_size_check(*m_dispatch);
    m_settle_pending = true;
    m_settle_started_at = now();
  }
  if (m_dispatch) rd::raise_frame_demand(*m_dispatch);
}

void HostDrivenApplication::apply_frame_outcome(FrameOutcome outcome) {
  switch (outcome) {
    case FrameOutcome::Presented:
    case FrameOutcome::PresentedSuboptimal: {
      // The generation is recorded only if the surface shows a scene of the current controller;
      // after rebuild_views, a frame from the earlier one fails the instance test.
      if (m_dispatch && m_dispatch->surface_state_record &&
          m_dispatch->surface_state_record->state == renderer_port::SurfaceState::Shown &&
          m_dispatch->surface_state_record->controller_instance == m_controller->instance) {
        m_presented_scene_generation = m_dispatch->surface_state_record->scene_generation;
      }
      if (std::abs(m_fling_velocity) >= m_tuning.min_fling_velocity || (m_overlays && m_overlays->has_pending_work()) ||
          m_host->is_animating() || vc::controller_has_animation(*m_controller)) {
        if (m_dispatch) rd::raise_frame_demand(*m_dispatch);
      }
      if (!m_first_present) {
        m_first_present = true;
        framework_note_first_frame_presented();
        set_main_window_first_frame_shown(true);
        runtime_request_frame();
        // The window opens hidden and shows with its first frame; a window
        // hidden or minimised later stays so until its user brings it back.
        rd::reveal_window(m_window.get());
      }
      // A suboptimal frame did reach the screen, so it gets the full presented treatment first and
      // only then a reconfigure.
      if (outcome == FrameOutcome::PresentedSuboptimal) reconfigure_surface();
      return;
    }
    case FrameOutcome::NeedsReconfigure:
      reconfigure_surface();
      return;
    case FrameOutcome::RendererLost:
      if (m_dispatch) {
        // The second argument is true when the device reported a loss or no backend is left.
        const bool lost = m_dispatch->gpu.health && m_dispatch->gpu.health->lost_reason().has_value();
        rd::request_gpu_recovery(*m_dispatch, lost || !m_dispatch->backend);
        rd::raise_frame_demand(*m_dispatch);
      }
      return;
    case FrameOutcome::Skipped: {
      const Instant t = now();
      // The warning is limited to one a second, while the retry is requested each time: skips at
      // 0, 0.4 and 1.0 s warn at 0 and 1.0 s.
      if (!m_skip_warned_at || t - *m_skip_warned_at >= std::chrono::seconds(1)) {
        m_skip_warned_at = t;
        log::warn(kRuntimeTarget, "skipping a frame because the surface is temporarily unavailable");
      }
      if (m_dispatch) rd::raise_frame_demand(*m_dispatch);
      return;
    }
  }
}

void HostDrivenApplication::render_surface_resize(std::uint32_t width, std::uint32_t height) {
  if (!m_dispatch || (width == m_dispatch->width && height == m_dispatch->height)) return;
  m_dispatch->width = width;
  m_dispatch->height = height;
  // A zero side is recorded rather than refused; has_area then tells the renderer side that there
  // is nothing to draw on.
  m_dispatch->has_area = width != 0 && height != 0;
  rd::viewport_change(*m_dispatch);
}

void HostDrivenApplication::render_visibility_changed(bool occluded) {
  if (!m_dispatch || m_dispatch->visible == !occluded) return;
  m_dispatch->visible = !occluded;
  rd::viewport_change(*m_dispatch);
}

// Answers true when the device is lost, or when an inline renderer uses shared textures from a
// different registry generation than the current one. Without a dispatch or backend, or with
// another kind of backend, there are no textures to compare and the answer is false.
bool HostDrivenApplication::render_device_check() const {
  if (!m_dispatch) return false;
  if (m_dispatch->gpu.health && m_dispatch->gpu.health->lost_reason()) return true;
  if (!m_dispatch->backend) return false;
  if (const auto* inline_backend = std::get_if<rd::InlineBackend>(&*m_dispatch->backend)) {
    const auto& renderer = inline_backend->renderer;
    return renderer && renderer->uses_shared_textures() &&
           renderer->shared_texture_generation() != m_services.renderer->shared_texture_registry_generation();
  }
  return false;
}

}  // namespace qim::vantrel_app::runtime
