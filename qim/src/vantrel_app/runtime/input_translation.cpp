// Translation of window input for the controller: window coordinates, the
// pointer operations, cursor shapes, the touch gesture (press, pan with a
// velocity estimate, tap, fling start), the per-frame fling step and key codes.

#include <algorithm>
#include <cmath>

#include "vantrel_app/runtime/host_driven_application.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_controller/timing.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_app::runtime {
namespace {

namespace vc = vantrel_controller;
using platform::NamedKey;
// Only vertical travel counts, so a sideways drag never starts a pan. Being below kTapSlop matters
// too: a touch that went 12 px down and that no widget took as a drag is already scrolling, and
// its lift is no tap although 12 is under 18.
constexpr double kPanThreshold = 10.0;      // physical pixels of vertical travel
constexpr double kTapSlop = 18.0;           // physical pixels
// The longest rest between the last move and the lift that still lets a fling start.
constexpr auto kFlingLiftWindow = std::chrono::milliseconds(100);

vc::Point as_point(WindowPoint p) { return vc::Point{p.first, p.second}; }

platform::CursorIcon cursor_icon(vantrel_widgets::CursorKind kind) {
  using vantrel_widgets::CursorKind;
  switch (kind) {
    case CursorKind::Arrow: return platform::CursorIcon::Arrow;
    case CursorKind::Hand: return platform::CursorIcon::Hand;
    case CursorKind::Text: return platform::CursorIcon::IBeam;
    case CursorKind::Crosshair: return platform::CursorIcon::Crosshair;
    case CursorKind::ResizeEastWest: return platform::CursorIcon::ResizeWestEast;
    case CursorKind::ResizeNorthSouth: return platform::CursorIcon::ResizeNorthSouth;
    case CursorKind::ResizeNwSe: return platform::CursorIcon::ResizeNorthWestSouthEast;
    case CursorKind::ResizeNeSw: return platform::CursorIcon::ResizeNorthEastSouthWest;
  }
  return platform::CursorIcon::Arrow;
}

// Yields 0 instead of a negative span when the instants are equal or out of order, so callers may
// divide after applying a floor, or integrate over it, without a sign check.
double seconds_between(Instant from, Instant to) {
  return to > from ? std::chrono::duration<double>(to - from).count() : 0.0;
}

}  // namespace

// The y axis is flipped, so up is positive: in an 800 x 600 window the pixel (200, 150) becomes
// (-0.5, 0.5). Nothing is clamped; a pixel outside the client area lands beyond -1 or 1.
WindowPoint window_ndc(PixelPoint p, std::uint32_t width, std::uint32_t height) {
  double w = width;
  double h = height;
  if (width == 0 || height == 0) w = h = 1.0;
  return {static_cast<float>(p.first / w * 2.0 - 1.0), static_cast<float>(1.0 - p.second / h * 2.0)};
}

// The numbers are cast straight to the controller's KeyAction, so they must stay in step with that
// enum. Shift adds 6 to the caret keys only: ArrowLeft goes from 5 to 11 and End from 10 to 16,
// which stops just short of the 17 where control_key_action begins. The remaining keys ignore
// shift.
std::optional<std::uint8_t> named_key_action(NamedKey key, std::uint32_t modifiers) {
  const bool shift = (modifiers & platform::kShiftMask) != 0;
  const std::uint8_t shifted = shift ? 6 : 0;
  switch (key) {
    case NamedKey::Backspace: return 0;
    case NamedKey::Delete: return 1;
    case NamedKey::Enter: return 2;
    case NamedKey::Space: return 3;
    case NamedKey::Escape: return 4;
    case NamedKey::ArrowLeft: return 5 + shifted;
    case NamedKey::ArrowRight: return 6 + shifted;
    case NamedKey::ArrowUp: return 7 + shifted;
    case NamedKey::ArrowDown: return 8 + shifted;
    case NamedKey::Home: return 9 + shifted;
    case NamedKey::End: return 10 + shifted;
    case NamedKey::PageUp: return 23;
    case NamedKey::PageDown: return 24;
    case NamedKey::Tab:
    case NamedKey::F12:
    case NamedKey::Other: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> control_key_action(std::string_view character, std::uint32_t modifiers) {
  // The length is in bytes, so a character outside ASCII yields no action.
  if (character.size() != 1) return std::nullopt;
  char c = character[0];
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const bool shift = (modifiers & platform::kShiftMask) != 0;
  switch (c) {
    case 'a': return 17;
    case 'c': return 18;
    case 'x': return 19;
    case 'v': return 20;
    case 'z': return shift ? 22 : 21;
    case 'y': return 22;
    default: return std::nullopt;
  }
}

std::optional<WindowPoint> HostDrivenApplication::pointer_point(PixelPoint p) const {
  if (!m_window) return std::nullopt;
  const platform::PhysicalSize size = m_window->inner_size();
  return window_ndc(p, size.width, size.height);
}

// Hover and cursor shape are updated first, whatever the result; true means only that a widget
// took the motion as a drag. touch_event relies on this to choose between dragging and scrolling.
bool HostDrivenApplication::pointer_moved(PixelPoint p) {
  const auto point = pointer_point(p);
  if (!point) return false;
  m_window->set_cursor(cursor_icon(vc::controller_pointer_move(*m_controller, as_point(*point))));
  const bool handled = vc::controller_pointer_drag(*m_controller, as_point(*point));
  if (handled) input_follow_up();
  return handled;
}

void HostDrivenApplication::pointer_pressed(PixelPoint p, bool middle) {
  const auto point = pointer_point(p);
  if (point && vc::controller_pointer_down(*m_controller, as_point(*point), middle)) input_follow_up();
}

// False covers both no window and a release the controller did not take; mouse_input turns that
// result into a tap for the left button.
bool HostDrivenApplication::pointer_released(PixelPoint p, bool middle) {
  const auto point = pointer_point(p);
  if (!point) return false;
  const bool handled = vc::controller_pointer_up(*m_controller, as_point(*point), middle);
  if (handled) input_follow_up();
  return handled;
}

// The host update runs whether or not anything took the tap, and the pending flag is set before
// it.
void HostDrivenApplication::pointer_tapped(PixelPoint p) {
  const auto point = pointer_point(p);
  if (!point) return;
  vc::controller_dispatch_tap(*m_controller, as_point(*point));
  m_update_pending = true;
  run_host_update();
  update_window_ime();
}

void HostDrivenApplication::secondary_clicked(PixelPoint p) {
  const auto point = pointer_point(p);
  if (point && vc::controller_dispatch_secondary_click(*m_controller, as_point(*point))) input_follow_up();
}

// The widget sees the raw press first, and the key action follows only when the press was not
// handled, so one key never does both. The repeat flag reaches the raw press alone.
bool HostDrivenApplication::key_pressed(std::uint8_t action, bool repeat) {
  const auto key = static_cast<vc::KeyAction>(action);
  if (vc::controller_key_event(*m_controller, key, true, repeat)) return true;
  return vc::controller_key_action(*m_controller, key);
}

void HostDrivenApplication::touch_event(platform::TouchPhase phase, PixelPoint q) {
  using platform::TouchPhase;
  const Instant t = now();
  if (phase == TouchPhase::Started) {
    m_touch_down = true;
    if (auto p = pointer_point(q)) {
      const bool handled = vc::controller_pointer_down(*m_controller, as_point(*p), false);
      // Tells the controller whether this touch landed on a running fling. It has to be read here,
      // before the velocity is zeroed below.
      vc::controller_begin_capture(*m_controller, as_point(*p),
                                   std::abs(m_fling_velocity) >= m_tuning.min_fling_velocity);
      if (handled) {
        m_update_pending = true;
        run_host_update();
        update_window_ime();
      }
    }
    m_touch_last = q;
    m_touch_last_move_at = t;
    m_long_tap_point = q;
    m_long_tap_at = t;
    m_touch_start = q;
    m_touch_scrolling = false;
    m_fling_boosted = false;
    m_fling_velocity = 0.0f;
    m_fling_last_step_at = t;
    request_main_frame();
    return;
  }

  if (phase == TouchPhase::Moved) {
    const auto [x, y] = q;
    const std::array<float, 2> travel =
        m_touch_start ? std::array<float, 2>{static_cast<float>(x - m_touch_start->first),
                                             static_cast<float>(y - m_touch_start->second)}
                      : std::array<float, 2>{0.0f, 0.0f};
    const bool beyond_pan = m_touch_start && std::abs(y - m_touch_start->second) >= kPanThreshold;
    bool pan = false;
    // A true result takes the gesture away from the pointer, and the move goes on to scrolling. On
    // false the widget is still offered the move as a drag, and if it accepts, nothing scrolls.
    if (m_touch_scrolling || beyond_pan) pan = vc::controller_pointer_cancel(*m_controller, travel);
    if (!pan) {
      if (pointer_moved(q)) {
        // A widget drag leaves no velocity behind, so lifting the finger afterwards cannot start a
        // fling.
        m_fling_velocity = 0.0f;
        m_fling_boosted = false;
        m_touch_last_move_at = now();
        m_fling_last_step_at = now();
        m_touch_last = q;
        check_long_tap();
        request_main_frame();
        return;
      }
    }
    if (m_touch_last_move_at && m_touch_last) {
      const Instant step = now();
      const double dt = seconds_between(*m_touch_last_move_at, step);
      // Not yet a pan. m_touch_last still advances below, so the first scroll covers only the
      // latest move and the content does not jump by the whole threshold.
      if (!m_touch_scrolling && !beyond_pan) {
        m_fling_velocity = 0.0f;
        m_fling_boosted = false;
        m_fling_last_step_at.reset();
        m_touch_last_move_at = step;
      } else {
        m_touch_scrolling = true;
        double h = 1.0;
        float delta = 0.0f;
        if (m_window) {
          const platform::PhysicalSize size = m_window->inner_size();
          h = size.width == 0 ? 1.0 : std::max<double>(size.height, 1.0);
          // The window is 2 units high: 30 px downwards in a 600 px window gives -0.1.
          delta = static_cast<float>((y - m_touch_last->second) / h * -2.0);
        }
        const vc::ScrollOutcome r = route_host_input(delta, false);
        if (r.moved && !r.direct_wheel) {
          m_fling_boosted = r.result_hint;
          const float gain = m_tuning.touch_velocity_gain * (m_fling_boosted ? 1.16f : 1.0f);
          // The floor of 1/240 s keeps moves delivered almost together from producing a huge
          // velocity or a division by zero. With a delta of 0.1 in 0.01 s and a gain of 0.075, the
          // sample is 0.75.
          const float w = static_cast<float>(delta / std::max(dt, 0.004166667)) * gain;
          const float a = m_fling_boosted ? std::min(1.0f, std::max(0.0f, m_tuning.velocity_smoothing * 0.78f))
                                          : m_tuning.velocity_smoothing;
          // A moving average: at the default smoothing of 0.65, a sample of 0.75 from rest gives
          // 0.4875. Boosted, the weight drops to 0.507 and the estimate follows the finger more
          // slowly.
          m_fling_velocity = w * a + m_fling_velocity * (1.0f - a);
          m_fling_last_step_at = step;
        } else {
          m_fling_velocity = 0.0f;
          m_fling_boosted = false;
          m_fling_last_step_at.reset();
        }
        m_touch_last_move_at = step;
      }
    } else {
      m_touch_last_move_at = now();
      m_fling_last_step_at = now();
    }
    m_touch_last = q;
    check_long_tap();
    request_main_frame();
    return;
  }

  // Ended or cancelled.
  const bool cancelled = phase == TouchPhase::Cancelled;
  if (m_touch_start && m_touch_last) {
    const double travel_x = m_touch_last->first - m_touch_start->first;
    const double travel_y = m_touch_last->second - m_touch_start->second;
    const bool captured = vc::controller_release_capture(*m_controller, cancelled);
    const bool recent = m_touch_last_move_at && (t <= *m_touch_last_move_at || t - *m_touch_last_move_at <= kFlingLiftWindow);
    // Travel runs to the last move, not to the lift's own position, and only its vertical part
    // counts. A captured or cancelled touch never flings.
    if (!captured && !cancelled && recent && std::abs(travel_y) >= m_tuning.fling_min_travel &&
        std::abs(m_fling_velocity) >= m_tuning.fling_start_velocity) {
      // The fling's clock starts at the lift, so the first step does not include the time since
      // the last move.
      m_fling_last_step_at = now();
    } else {
      m_fling_velocity = 0.0f;
      m_fling_boosted = false;
      m_fling_last_step_at.reset();
    }
    const WindowPoint last = pointer_point(*m_touch_last).value_or(WindowPoint{0.0f, 0.0f});
    const bool released = vc::controller_pointer_release_capture(*m_controller, as_point(last));
    // The release comes first because a widget that takes it must not get a tap as well.
    if (!cancelled && !m_touch_scrolling && !released && std::hypot(travel_x, travel_y) < kTapSlop && m_window) {
      vc::controller_dispatch_tap(*m_controller, as_point(last));
      m_update_pending = true;
      run_host_update();
      update_window_ime();
    }
  }
  vc::controller_clear_hover(*m_controller);
  // fling_step does nothing while this is set, so a fling begins only after it is cleared.
  m_touch_down = false;
  m_touch_last.reset();
  m_touch_last_move_at.reset();
  m_long_tap_at.reset();
  m_long_tap_point.reset();
  m_touch_start.reset();
  m_touch_scrolling = false;
  if (std::abs(m_fling_velocity) < m_tuning.min_fling_velocity) {
    m_fling_boosted = false;
    m_fling_last_step_at.reset();
  }
}

// Moves the content by the integral of an exponentially decaying velocity, so the distance does
// not depend on the frame rate: two steps of 1/120 s cover what one of 1/60 s does. At friction
// 0.92 and velocity 1, a 1/60 s step moves about 0.016.
void HostDrivenApplication::fling_step(Instant frame_instant) {
  if ((m_fling_last_step_at && frame_instant <= *m_fling_last_step_at) || m_touch_down ||
      std::abs(m_fling_velocity) < m_tuning.min_fling_velocity) {
    return;
  }
  double dt = m_fling_last_step_at ? seconds_between(*m_fling_last_step_at, frame_instant) : 0.016666668;
  m_fling_last_step_at = frame_instant;
  // After a stall of 2 s the content moves on by 0.25 s of travel; the rest is dropped, since the
  // step time has already advanced.
  dt = std::min(dt, 0.25);
  // Friction is given per frame at 60 Hz; this is the share left after a second, about 0.0067 at
  // 0.92, or 0.027 when boosted. It must stay below 1, since at 1 the logarithm is 0 and the
  // distance below is 0 / 0.
  double retention = std::pow(static_cast<double>(m_tuning.fling_friction), 60.0);
  if (m_fling_boosted) retention = std::pow(retention, 0.72);
  const double l = std::log(retention);
  const float distance = static_cast<float>(m_fling_velocity * std::expm1(dt * l) / l);

  vc::ScrollOutcome r;
  // A fling stays with the widget that scrolled last, wherever the pointer is now. This branch
  // runs the host update itself, which route_host_input does for the other.
  if (m_controller->last_scrolled) {
    r = vc::controller_scroll_widget(*m_controller, *m_controller->last_scrolled, distance);
    if (r.moved) {
      m_fling_boosted = r.result_hint;
      refresh_after_scroll();
    }
    run_host_update();
  } else {
    r = route_host_input(distance, false);
  }

  if (r.moved && !r.direct_wheel) {
    // The same decay as in the distance above, but with the boost the scroll has just reported.
    double decay = std::pow(static_cast<double>(m_tuning.fling_friction), 60.0 * dt);
    if (m_fling_boosted) decay = std::pow(decay, 0.72);
    const float v = static_cast<float>(m_fling_velocity * decay);
    const float threshold = m_fling_boosted ? std::max(0.55f * m_tuning.min_fling_velocity, 1.1920929e-7f)
                                            : m_tuning.min_fling_velocity;
    m_fling_velocity = std::abs(v) < threshold ? 0.0f : v;
    if (std::abs(m_fling_velocity) >= m_tuning.min_fling_velocity) return;
  } else {
    m_fling_velocity = 0.0f;
  }
  m_fling_boosted = false;
  m_fling_last_step_at.reset();
}

}  // namespace qim::vantrel_app::runtime
