// Routing of the main window's keyboard, IME, mouse and wheel input: keys to
// the focused widget or the open overlays, points to the widgets under them,
// wheel turns to the host's scroll routing.

#include <cmath>

#include "base/ascii_case.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/runtime/host_driven_application.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/timing.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_app::runtime {
namespace {

namespace vc = vantrel_controller;
using platform::NamedKey;
constexpr float kEpsilon = 1.1920929e-7f;
constexpr std::uint8_t kSpaceAction = 3;

std::optional<OverlayNavigation> overlay_navigation(NamedKey key) {
  switch (key) {
    case NamedKey::Enter: return OverlayNavigation::Activate;
    case NamedKey::ArrowDown: return OverlayNavigation::Next;
    case NamedKey::ArrowLeft: return OverlayNavigation::Left;
    case NamedKey::ArrowRight: return OverlayNavigation::Right;
    case NamedKey::ArrowUp: return OverlayNavigation::Previous;
    case NamedKey::End: return OverlayNavigation::Last;
    case NamedKey::Home: return OverlayNavigation::First;
    case NamedKey::PageUp:
    case NamedKey::PageDown:
    case NamedKey::Backspace:
    case NamedKey::Delete:
    case NamedKey::Space:
    case NamedKey::Escape:
    case NamedKey::Tab:
    case NamedKey::F12:
    case NamedKey::Other: return std::nullopt;
  }
  return std::nullopt;
}

vc::KeyAction as_action(std::uint8_t code) { return static_cast<vc::KeyAction>(code); }

}  // namespace

void HostDrivenApplication::input_follow_up() {
  m_update_pending = true;
  run_host_update();
  update_window_ime();
  request_main_frame();
}

bool HostDrivenApplication::handle_input_event(const platform::WindowEvent& event) {
  dismiss_hover_hint(event);
  if (const auto* key = std::get_if<platform::KeyboardInput>(&event)) {
    key_input(*key);
  } else if (const auto* modifiers = std::get_if<platform::ModifiersChanged>(&event)) {
    m_modifiers = modifiers->mask;
  } else if (const auto* preedit = std::get_if<platform::ImePreedit>(&event)) {
    if (vc::controller_ime_preedit(*m_controller, preedit->text, preedit->cursor)) input_follow_up();
  } else if (const auto* commit = std::get_if<platform::ImeCommit>(&event)) {
    if (vc::controller_text_commit(*m_controller, commit->text)) input_follow_up();
  } else if (const auto* moved = std::get_if<platform::CursorMoved>(&event)) {
    m_cursor = PixelPoint{moved->x, moved->y};
    // Motion with no button held means the system's move or resize has ended.
    if (!moved->buttons_held) set_window_drag_pending(false);
    if (!window_drag_pending()) {
      pointer_moved(*m_cursor);
      if (m_overlays) m_overlays->hover_hint_moved(*m_controller, now());
    }
  } else if (std::holds_alternative<platform::CursorLeft>(event)) {
    m_cursor.reset();
    const bool press = vc::controller_clear_press(*m_controller);
    const bool hover = vc::controller_clear_hover(*m_controller);
    if (press || hover) request_main_frame();
  } else if (const auto* button = std::get_if<platform::MouseInput>(&event)) {
    mouse_input(*button);
  } else if (const auto* wheel = std::get_if<platform::MouseWheel>(&event)) {
    wheel_input(*wheel);
  } else if (const auto* touch = std::get_if<platform::Touch>(&event)) {
    touch_event(touch->phase, PixelPoint{touch->x, touch->y});
  } else {
    return false;
  }
  return true;
}

void HostDrivenApplication::key_input(const platform::KeyboardInput& input) {
  const bool shift = (m_modifiers & platform::kShiftMask) != 0;
  const bool control = (m_modifiers & platform::kControlMask) != 0;
  const platform::LogicalKey& key = input.key;

  if (!input.pressed) {
    if (key.kind != platform::KeyKind::Named) return;
    if (const auto action = named_key_action(key.named, m_modifiers)) {
      if (vc::controller_key_event(*m_controller, as_action(*action), false, false)) input_follow_up();
    }
    return;
  }

  if (key.kind == platform::KeyKind::Named) {
    if (key.named == NamedKey::F12) return;
    // Ctrl+Space is no shortcut and types nothing.
    if (key.named == NamedKey::Space && control) return;
    // Ctrl+Tab and Ctrl+PageDown show the next page of the tabs around the
    // focus, with Shift or Ctrl+PageUp the one before, also from a field;
    // where there are no tabs, Ctrl+Tab moves the focus as Tab does.
    const bool page_key = key.named == NamedKey::PageUp || key.named == NamedKey::PageDown;
    if (control && (key.named == NamedKey::Tab || page_key)) {
      const bool back = key.named == NamedKey::Tab ? shift : key.named == NamedKey::PageUp;
      if (vc::controller_step_page(*m_controller, back)) {
        input_follow_up();
        return;
      }
    }
    if (key.named == NamedKey::Tab) {
      const OverlayNavigation step = shift ? OverlayNavigation::Previous : OverlayNavigation::Next;
      if (m_overlays && m_overlays->route_input(*m_controller, step)) {
        input_follow_up();
      } else if (vc::controller_focus_next(*m_controller, shift)) {
        input_follow_up();
      }
      return;
    }
    // Ctrl+Enter does what the open dialog's main button does, from any of
    // its fields: it never reaches the focused widget as a plain Enter.
    if (key.named == NamedKey::Enter && control) {
      if (m_overlays && m_overlays->route_input(*m_controller, OverlayNavigation::ActivateDefault)) input_follow_up();
      return;
    }
    if (const auto action = named_key_action(key.named, m_modifiers)) {
      if (key_pressed(*action, input.repeat)) {
        input_follow_up();
        return;
      }
    }
    // Escape that the focused widget left alone closes what is open, also from
    // a text field: claiming the arrows for its caret is no claim on Escape.
    if (key.named == NamedKey::Escape) {
      if (m_overlays && m_overlays->blocks_page_input()) {
        m_overlays->dismiss_top();
        input_follow_up();
      } else if (m_host && m_host->escape_pressed()) {
        input_follow_up();
      }
      return;
    }
    // Keys the focused widget leaves alone navigate the open overlays, and
    // else the arrows move the focus along the bar or drawer it is in.
    if (vc::controller_focus_wants_keys(*m_controller)) return;
    if (const auto step = overlay_navigation(key.named)) {
      if (m_overlays && m_overlays->route_input(*m_controller, *step)) {
        input_follow_up();
        return;
      }
    }
    if (m_overlays && m_overlays->blocks_page_input()) return;
    const bool back = key.named == NamedKey::ArrowUp || key.named == NamedKey::ArrowLeft;
    const bool on = key.named == NamedKey::ArrowDown || key.named == NamedKey::ArrowRight;
    const bool vertical = key.named == NamedKey::ArrowUp || key.named == NamedKey::ArrowDown;
    if ((vertical && vc::controller_focus_row_step(*m_controller, back)) ||
        ((back || on) && vc::controller_focus_step(*m_controller, back))) {
      input_follow_up();
    }
    return;
  }

  if (control) {
    if (key.kind != platform::KeyKind::Character) return;
    if (const auto action = control_key_action(key.character, m_modifiers)) {
      if (vc::controller_key_action(*m_controller, as_action(*action))) input_follow_up();
      return;
    }
    // The program's shortcuts act on the page, never beneath a modal dialog.
    if (m_host && !(m_overlays && m_overlays->blocks_page_input()) &&
        m_host->shortcut_pressed(*m_controller, ascii_lower(key.character), shift)) {
      input_follow_up();
    }
    return;
  }

  if (key.kind == platform::KeyKind::Character && input.text == " ") {
    if (key_pressed(kSpaceAction, input.repeat)) input_follow_up();
    return;
  }
  if (!input.text.empty() && vc::controller_text_commit(*m_controller, input.text)) input_follow_up();
}

void HostDrivenApplication::dismiss_hover_hint(const platform::WindowEvent& event) {
  if (!m_overlays) return;
  const auto* key = std::get_if<platform::KeyboardInput>(&event);
  const auto* button = std::get_if<platform::MouseInput>(&event);
  const bool left = std::holds_alternative<platform::CursorLeft>(event);
  if ((key && key->pressed) || (button && button->pressed) || left || std::holds_alternative<platform::MouseWheel>(event) ||
      std::holds_alternative<platform::Touch>(event)) {
    m_overlays->hover_hint_dismiss(left);
  }
}

void HostDrivenApplication::mouse_input(const platform::MouseInput& input) {
  using platform::MouseButton;
  if (input.button == MouseButton::Left && !input.pressed && window_drag_pending()) {
    set_window_drag_pending(false);
    return;
  }
  // A press means the system's move or resize is over (its release may never
  // have reached us); the click itself is an ordinary one.
  if (input.pressed) set_window_drag_pending(false);
  if (!m_cursor) return;
  const PixelPoint p = *m_cursor;
  switch (input.button) {
    case MouseButton::Left:
      if (input.pressed) {
        pointer_pressed(p, false);
      } else if (!pointer_released(p, false)) {
        pointer_tapped(p);
      }
      return;
    case MouseButton::Right:
      if (!input.pressed) secondary_clicked(p);
      return;
    case MouseButton::Middle:
      if (input.pressed) {
        pointer_pressed(p, true);
      } else {
        pointer_released(p, true);
      }
      return;
    case MouseButton::Back:
    case MouseButton::Forward:
    case MouseButton::Other: return;
  }
}

void HostDrivenApplication::wheel_input(const platform::MouseWheel& wheel) {
  float amount = 0.0f;
  if (m_window) {
    if (wheel.lines) {
      amount = static_cast<float>(wheel.dy) * -m_tuning.line_scroll_step;
    } else {
      const double height = std::max<double>(m_window->inner_size().height, 1.0);
      amount = static_cast<float>(wheel.dy / height * -2.0);
    }
  }
  if (m_cursor) {
    if (auto p = pointer_point(*m_cursor);
        p && vc::controller_wheel(*m_controller, vc::Point{p->first, p->second})) {
      m_wheel_remaining = 0.0f;
      m_wheel_end.reset();
      if (route_host_input(amount, true).moved) request_main_frame();
      m_fling_velocity = 0.0f;
      m_fling_boosted = false;
      return;
    }
  }
  if (!wheel.lines) {
    const vc::ScrollOutcome outcome = route_host_input(amount, true);
    if (outcome.moved && !outcome.direct_wheel) {
      m_fling_boosted = outcome.result_hint;
      const float a = m_fling_boosted ? std::min(1.0f, std::max(0.0f, m_tuning.velocity_smoothing * 0.78f))
                                      : m_tuning.velocity_smoothing;
      m_fling_velocity = amount * a + m_fling_velocity * (1.0f - a);
      m_fling_last_step_at = now();
    } else {
      m_fling_velocity = 0.0f;
      m_fling_boosted = false;
    }
    return;
  }
  const Instant t = now();
  // A new turn counts as one frame under way, so the wake-up right after this
  // event already hands the host a frame's share: the first frame drawn after
  // the input shows the content moving instead of waiting a frame to start.
  if (std::abs(m_wheel_remaining) <= kEpsilon) m_wheel_last_step = t - std::chrono::nanoseconds(16'666'667);
  m_wheel_remaining += amount;
  m_wheel_end = t + std::chrono::nanoseconds(140'000'001);
  m_fling_velocity = 0.0f;
  m_fling_boosted = false;
}

vc::ScrollOutcome HostDrivenApplication::route_host_input(float amount, bool wheel) {
  std::optional<WindowPoint> point;
  if (m_window) {
    if (m_cursor) {
      point = pointer_point(*m_cursor);
    } else if (m_touch_last) {
      point = pointer_point(*m_touch_last);
    }
  }
  const bool previous = m_controller->wheel_scroll;
  if (wheel) m_controller->wheel_scroll = true;
  const vc::ScrollOutcome outcome = m_host->route_input(*m_controller, amount, point);
  if (wheel) m_controller->wheel_scroll = previous;
  if (outcome.moved) {
    m_fling_boosted = outcome.result_hint;
    refresh_after_scroll();
  }
  run_host_update();
  return outcome;
}

void HostDrivenApplication::refresh_after_scroll() {
  if (vc::controller_refresh_dirty(*m_controller)) request_main_frame();
}

}  // namespace qim::vantrel_app::runtime
