/*
 * Starts, reverses and advances panel slides. Opening and closing only set the goal and record
 * where the slide begins; progress then moves when step is called with a later time, until step
 * settles the panel.
 */
#include "shell/pages/drawer_animation.h"

#include <algorithm>
#include <cmath>

namespace qim_app_shared::shell::pages {
namespace {

void slide(SlidingPanel& panel, float target, bool animate, Instant now) {
  // Starting from the current progress lets a panel reversed halfway turn round without a jump.
  const float from = std::clamp(panel.progress, 0.0f, 1.0f);
  if (!animate || std::abs(from - target) <= kProgressEpsilon) {
    panel.progress = target;
    panel.animation = {};
    panel.present = target > 0.0f;
    return;
  }
  // Stays true during a closing slide too, so the panel counts as present until step finishes it.
  panel.present = true;
  panel.animation = {now, from, target};
}

}  // namespace

void DrawerAnimation::set_open(ShellSharedState& shell, std::uint8_t panel, std::uint8_t mode, bool animate,
                               Instant now) {
  close(shell.search_panel, animate, now);
  shell.drawer_panel = panel;
  shell.drawer_mode = mode;
  shell.drawer.open_target = true;
  shell.drawer.present = true;
  slide(shell.drawer, 1.0f, animate, now);
}

void DrawerAnimation::close(SlidingPanel& panel, bool animate, Instant now) {
  panel.open_target = false;
  slide(panel, 0.0f, animate, now);
}

bool DrawerAnimation::step(SlidingPanel& panel, Instant now) {
  if (!panel.animation.running()) return false;
  const float before = panel.progress;
  const double elapsed = std::chrono::duration<double>(now - *panel.animation.started_at).count();
  const float t = float(std::clamp(elapsed / kPanelSlideSeconds, 0.0, 1.0));
  // Halfway through the time, t = 0.5 gives 1 - 0.125 = 0.875, so an opening panel has covered
  // most of its way after 0.12 s.
  const float eased = 1.0f - std::pow(1.0f - t, 3.0f);
  panel.progress = panel.animation.start_value + (panel.animation.target - panel.animation.start_value) * eased;
  if (t >= 1.0f) {
    panel.progress = panel.animation.target;
    panel.animation.started_at.reset();
    panel.present = panel.open_target;
    if (!panel.open_target) panel.progress = 0.0f;
  }
  // False does not mean the slide has ended: a step at the very instant it started moves nothing,
  // yet the animation is still running.
  return std::abs(panel.progress - before) > kProgressEpsilon;
}

}  // namespace qim_app_shared::shell::pages
