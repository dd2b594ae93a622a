// The host operations around each frame: whether the shell is in motion,
// when it next wants to run, the sliding panels and frame statistics, and
// scroll input that no widget took.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "base/fatal.h"
#include "host/host.h"
#include "host/instant_math.h"
#include "host/host_features.h"
#include "shell/drawer_animation/drawer_animation.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim_app_shared::host {

using shell::pages::DrawerAnimation;
using shell::pages::kProgressEpsilon;

namespace {

constexpr std::chrono::nanoseconds kAnimationFrame{8'333'333};
constexpr float kStatsWindowSeconds = 0.25f;

std::uint32_t saturating_increment(std::uint32_t v) {
  return v == std::numeric_limits<std::uint32_t>::max() ? v : v + 1;
}

}  // namespace

bool Host::is_animating() {
  auto shell = m_shared.shell->lock();
  return shell->drawer.animation.running() || shell->search_panel.animation.running() || shell->frame_stats_visible;
}

std::optional<rt::Instant> Host::next_deadline() {
  std::optional<rt::Instant> best;
  const rt::Instant t = now();
  auto consider = [&best](rt::Instant candidate) {
    if (!best || candidate < *best) best = candidate;
  };
  if (is_animating()) consider(saturating_add(t, kAnimationFrame));
  // A failed remember of the shown page is retried once its pause is over.
  if (auto retry = m_shared.routing.retry_at()) consider(std::max(*retry, t));
  // The event search's typing pause ends on the UI clock the field armed it with.
  if (auto search = m_shared.shell->lock()->event_search; search.state) {
    if (auto launch_at = search.state->lock()->launch_at) consider(std::max(*launch_at, t));
  }
  // The features' own: the calendar pages' loads, the contacts page's reloads, the wellbeing pages' wake-ups.
  if (auto due = m_features->next_deadline(t)) consider(*due);
  return best;
}

bool Host::sync_widgets(vc::VantrelController&, rt::OverlayHandle*, const rt::HostFrameInput&) {
  bool changed = false;
  const rt::Instant t = now();
  bool stats_on = m_shared.shell->lock()->frame_stats_visible;
  if (!stats_on) {
    if (m_stats.last_sync_at) {
      m_stats.last_sync_at.reset();
      m_stats.elapsed = 0;
      m_stats.frames = 0;
      m_stats.fps_sum = 0;
      m_stats.fps_windows = 0;
      auto shell = m_shared.shell->lock();
      shell->fps = shell->fps_average = shell->fps_max = shell->fps_min = shell->frame_time_ms = 0;
      changed = true;
    }
  } else {
    if (m_stats.last_sync_at) {
      const float dt = std::chrono::duration<float>(t - *m_stats.last_sync_at).count();
      if (dt > 0) {
        auto shell = m_shared.shell->lock();
        if (std::abs(shell->frame_time_ms - dt * 1000.0f) > kProgressEpsilon) {
          shell->frame_time_ms = dt * 1000.0f;
          changed = true;
        }
        m_stats.elapsed += dt;
        m_stats.frames = saturating_increment(m_stats.frames);
        if (m_stats.elapsed >= kStatsWindowSeconds) {
          const float fps = float(m_stats.frames) / m_stats.elapsed;
          m_stats.elapsed = 0;
          m_stats.frames = 0;
          m_stats.fps_sum += fps;
          m_stats.fps_windows = saturating_increment(m_stats.fps_windows);
          const float max = shell->fps_max <= 0 || shell->fps_max < fps ? fps : shell->fps_max;
          const float min = shell->fps_min <= 0 || shell->fps_min > fps ? fps : shell->fps_min;
          const float average = m_stats.fps_sum / float(m_stats.fps_windows);
          changed = !(shell->fps == fps && shell->fps_average == average && shell->fps_max == max &&
                      shell->fps_min == min);
          shell->fps = fps;
          shell->fps_average = average;
          shell->fps_max = max;
          shell->fps_min = min;
        }
      }
    }
    m_stats.last_sync_at = t;
  }

  bool moved = false;
  {
    auto shell = m_shared.shell->lock();
    moved = DrawerAnimation::step(shell->drawer, t);
    moved = DrawerAnimation::step(shell->search_panel, t) || moved;
    // The panels and the statistics are placed by the next frame pass. The
    // step that ends a slide also ends the animation that asks for frames, so
    // without this the panel would stay where the previous step put it: on a
    // slow machine, a drawer visibly stopped part-way out until the next input.
    if (moved || changed) shell->redraw = true;
  }
  if (!moved && !changed) return false;
  if (!m_shared.views) qim::fatal("shell widgets should be built before sync");
  return true;
}

vc::ScrollOutcome Host::route_input(vc::VantrelController& controller, float amount,
                                    std::optional<rt::WindowPoint> point) {
  if (point) {
    const vc::ScrollOutcome outcome = vc::controller_scroll_at(controller, {point->first, point->second}, amount);
    if (outcome.moved) return outcome;
  }
  if (!m_shared.views) qim::fatal("shell widgets should be built before sync");
  // The calendar views and the habit detail page take the scroll that no
  // widget under the pointer took; they register with the shell.
  return {};
}

}  // namespace qim_app_shared::host
