// A touch held still for 420 ms becomes a long press: text widgets answer it
// by selecting, anything else treats it as a right click.

#include "vantrel_app/runtime/host_driven_application.h"

#include <algorithm>
#include <cmath>
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_app::runtime {
namespace {
namespace vc = vantrel_controller;
// The clock starts at m_long_tap_at, which is set elsewhere; the press fires on the first check
// made at or after this much time, not at the exact moment.
constexpr auto kHoldTime = std::chrono::milliseconds(420);
// Compared with a squared distance, so no root is taken: a drift of (12, 12) gives 288 and still
// holds, while (13, 13) gives 338 and passes the limit of 324.
constexpr double kMovementLimitSquared = 18.0 * 18.0;
}  // namespace

void HostDrivenApplication::check_long_tap() {
  if (!m_touch_start || !m_touch_last || !m_touch_down || m_touch_scrolling) {
    m_long_tap_at.reset();
    return;
  }
  // Drift is the straight distance from the first to the latest position, so a finger that wanders
  // and comes back within the limit before a check still counts as held.
  const double dx = m_touch_last->first - m_touch_start->first;
  const double dy = m_touch_last->second - m_touch_start->second;
  if (dx * dx + dy * dy > kMovementLimitSquared) {
    m_long_tap_at.reset();
    return;
  }
  if (!m_long_tap_at || now() < *m_long_tap_at + kHoldTime) return;

  m_long_tap_at.reset();
  bool taken = false;
  if (m_long_tap_point && m_window) {
    // If no pointer position comes back, taken stays false and the touch falls through to the
    // secondary click.
    if (auto p = pointer_point(*m_long_tap_point)) {
      taken = vc::controller_dispatch_long_press(*m_controller, vc::Point{p->first, p->second});
    }
  }
  if (taken) {
    open_text_selection_menu();
    input_follow_up();
  } else if (m_long_tap_point) {
    secondary_clicked(*m_long_tap_point);
  }
  // The touch is forgotten as if the finger had lifted, so the next check stops at its first test
  // and one hold cannot fire twice.
  m_touch_down = false;
  m_touch_last.reset();
  m_touch_last_move_at.reset();
  m_long_tap_at.reset();
  m_touch_start.reset();
  m_long_tap_point.reset();
}

void HostDrivenApplication::open_text_selection_menu() {
  if (!m_controller->focused || !m_overlays) return;
  const vc::WidgetId widget = *m_controller->focused;
  const auto selection = vc::controller_text_selection_info(*m_controller, widget);
  if (!selection) return;
  const bool clipboard = m_services.clipboard_text && !m_services.clipboard_text().empty();
  // The floor keeps the division below finite. A viewport 800 wide at scale 2 leaves 800 / 2 - 16
  // = 384 units.
  const float scale = std::max(m_controller->viewport.scale, 0.1f);
  // 8 units of margin on each side.
  const float available = std::max(1.0f, m_controller->viewport.width / scale - 16.0f);
  const SelectionMenuPlan plan = plan_text_selection_menu(
      selection->commands, clipboard,
      [&](const std::vector<std::string>& labels) {
        std::vector<float> widths = m_overlays->measure_menu_labels(labels, scale);
        widths.resize(labels.size(), 0.0f);
        return widths;
      },
      available);
  m_overlays->open_text_selection_menu(widget, *selection, plan);
  runtime_request_frame();
}

std::pair<double, double> fit_initial_window_size(std::optional<std::pair<double, double>> requested,
                                                  std::optional<platform::MonitorInfo> monitor) {
  const std::pair<double, double> fallback{900.0, 1200.0};
  if (!requested) return fallback;
  const auto [w, h] = *requested;
  if (!std::isfinite(w) || !std::isfinite(h) || w <= 0.0 || h <= 0.0) return fallback;
  // Without a readable monitor the requested size is used as it is, rather
  // than stopping start-up.
  if (!monitor || monitor->width == 0 || monitor->height == 0) return *requested;
  const double s = monitor->scale > 0.0 ? monitor->scale : 1.0;
  // One factor for both sides keeps the proportions, and the 1.0 prevents enlarging. On a 1920 by
  // 1080 monitor at scale 1, a request of 900 by 1200 gets min(1.92, 0.81, 1.0) = 0.81 and becomes
  // 729 by 972.
  const double f = std::min({monitor->width / s * 0.9 / w, monitor->height / s * 0.9 / h, 1.0});
  return {w * f, h * f};
}

}  // namespace qim::vantrel_app::runtime
