/*
 * Moves the shell's drawer and search panel between shut (progress 0) and open (progress 1).
 * Opening or closing records the wanted end and either jumps there or starts a timed slide, which
 * repeated `step` calls then carry forward until the panel settles. Drawer changes are wrapped in
 * a snapshot before and after, from which one log line is made; search panel changes are not
 * logged. The state lives in the shared shell state, so the plain functions rely on the caller's
 * lock, while the `_shared` ones take it themselves and wake the UI afterwards.
 */
#include "shell/drawer_animation/drawer_animation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "base/log.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::shell::pages {

using ui_common::Instant;
using ui_common::ShellSharedState;
using ui_common::ShellStateCell;
using ui_common::SlidingPanel;

namespace {

// Common end of opening and closing. The slide starts at the current progress, so a panel reversed
// halfway turns round without a jump.
void slide(SlidingPanel& panel, float target, bool animate, Instant now) {
  const float from = std::clamp(panel.progress, 0.0f, 1.0f);
  panel.progress = from;
  // A panel already at its target has nothing to animate: opening a drawer at progress 1 settles
  // at once even with `animate` set.
  if (!animate || std::abs(from - target) <= kProgressEpsilon) {
    panel.progress = target;
    panel.animation = {};
    panel.present = target > 0.0f;
    return;
  }
  // A closing panel stays present while it slides, otherwise it would vanish on the first frame;
  // `step` takes it away at the end.
  panel.present = true;
  panel.animation = {now, from, target};
}

std::atomic<std::uint64_t> g_transition_seq{0};

const char* flag(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string_view drawer_edge_name(DrawerEdge edge) {
  switch (edge) {
    case DrawerEdge::Left: return "Left";
    case DrawerEdge::Right: return "Right";
    case DrawerEdge::Top: return "Top";
    case DrawerEdge::Bottom: return "Bottom";
  }
  // Reached by a value the switch does not name, so a log line can still be written for it.
  return "Unknown";
}

std::string_view drawer_content_name(DrawerContent content) {
  switch (content) {
    case DrawerContent::AppMenu: return "AppMenu";
    case DrawerContent::Calendars: return "Calendars";
    case DrawerContent::EventSearch: return "EventSearch";
  }
  return "Unknown";
}

// Copies the values, so a snapshot taken before a change keeps the old state while the shell is
// altered.
DrawerLogState DrawerLogState::of(const ShellSharedState& shell) {
  return {shell.drawer.present,          shell.drawer.open_target, shell.drawer.progress,
          shell.drawer.animation.running(), shell.drawer_panel,     shell.drawer_mode};
}

std::string drawer_transition_line(std::uint64_t seq, bool animate, const DrawerLogState& before,
                                   const DrawerLogState& after) {
  // Two values between 0 and 1 need 12 characters, as in "0.250->1.000"; snprintf cuts longer text
  // instead of overrunning the buffer.
  char progress[64];
  std::snprintf(progress, sizeof progress, "%.3f->%.3f", double(before.progress), double(after.progress));
  std::string line = "shell drawer transition: seq=" + std::to_string(seq) + " animate=" + flag(animate);
  line += std::string(" open ") + flag(before.open) + "->" + flag(after.open);
  line += std::string(" target_open ") + flag(before.target_open) + "->" + flag(after.target_open);
  line += std::string(" progress ") + progress;
  line += std::string(" animation_active ") + flag(before.animation_active) + "->" + flag(after.animation_active);
  line += " edge " + std::string(drawer_edge_name(before.edge)) + "->" + std::string(drawer_edge_name(after.edge));
  line += " content " + std::string(drawer_content_name(before.content)) + "->" +
          std::string(drawer_content_name(after.content));
  return line;
}

void log_shell_drawer(bool animate, const DrawerLogState& before, const DrawerLogState& after) {
  // The number is taken before the level check, so transitions made while the level is off still
  // count and show up as a gap. The first one is 1.
  const std::uint64_t seq = g_transition_seq.fetch_add(1) + 1;
  if (!qim::log::enabled(qim::log::Level::Info)) return;
  qim::log::info(kDrawerLogTarget, drawer_transition_line(seq, animate, before, after));
}

void DrawerAnimation::set_open(ShellSharedState& shell, DrawerEdge panel, DrawerContent mode, bool animate, Instant now) {
  if (shell.search_panel.present || shell.search_panel.progress > 0.0f) close(shell.search_panel, animate, now);
  // The snapshot must precede the edge and content changes, or the line would show the new values
  // on both sides.
  const DrawerLogState before = DrawerLogState::of(shell);
  shell.drawer_panel = panel;
  shell.drawer_mode = mode;
  open(shell.drawer, animate, now);
  log_shell_drawer(animate, before, DrawerLogState::of(shell));
}

void DrawerAnimation::close(SlidingPanel& panel, bool animate, Instant now) {
  panel.open_target = false;
  slide(panel, 0.0f, animate, now);
}

void DrawerAnimation::open(SlidingPanel& panel, bool animate, Instant now) {
  panel.open_target = true;
  slide(panel, 1.0f, animate, now);
  panel.present = true;
}

// Needs to be called repeatedly while a slide runs; a panel at rest returns false at once and is
// left untouched.
bool DrawerAnimation::step(SlidingPanel& panel, Instant now) {
  if (!panel.animation.running()) return false;
  const float before = panel.progress;
  const bool was_present = panel.present;
  const double elapsed = std::chrono::duration<double>(now - *panel.animation.started_at).count();
  // Clamping keeps a `now` before the start at the start value and a late frame at the end.
  const float t = float(std::clamp(elapsed / kPanelSlideSeconds, 0.0, 1.0));
  // Fast at first, then slowing. Closing from 0.5, after 0.12 s t is 0.5, eased is 0.875 and
  // progress is 0.0625. The slide time is the same however short the way is.
  const float eased = 1.0f - std::pow(1.0f - t, 3.0f);
  panel.progress = panel.animation.start_value + (panel.animation.target - panel.animation.start_value) * eased;
  // The last step sets the exact target and clears the start time, so the panel no longer counts
  // as running and rounding leaves no remainder.
  if (t >= 1.0f) {
    panel.progress = panel.animation.target;
    panel.animation.started_at.reset();
    panel.present = panel.open_target;
    if (!panel.open_target) panel.progress = 0.0f;
  }
  // A panel that slid to within a rounding of shut before its last step is
  // still taken away by that step: the change of presence must be placed too.
  return std::abs(panel.progress - before) > kProgressEpsilon || panel.present != was_present;
}

void close_drawer(ShellSharedState& shell, bool animate, Instant now) {
  const DrawerLogState before = DrawerLogState::of(shell);
  DrawerAnimation::close(shell.drawer, animate, now);
  log_shell_drawer(animate, before, DrawerLogState::of(shell));
}

void toggle_app_menu(ShellSharedState& shell, bool animate, Instant now) {
  // Looks at the target, not the progress: pressing the button while the menu is sliding shut
  // opens it again from where it is.
  const bool menu_open_left = shell.drawer.open_target && shell.drawer_panel == DrawerEdge::Left &&
                              shell.drawer_mode == DrawerContent::AppMenu;
  if (menu_open_left) {
    close_drawer(shell, animate, now);
  } else {
    DrawerAnimation::set_open(shell, DrawerEdge::Left, DrawerContent::AppMenu, animate, now);
  }
}

void close_search_panel_shared(ShellStateCell& shell, bool animate, Instant now) {
  // The lock is a temporary that ends with this statement, so it is released before the UI is
  // woken and can take it.
  DrawerAnimation::close(shell.lock()->search_panel, animate, now);
  core::kd_sockets::wake_ui();
}

// The flag is a request for the app bar and is set even when the panel was already shut.
void end_search(ui_common::ShellSharedState& shell, bool animate, Instant now) {
  DrawerAnimation::close(shell.search_panel, animate, now);
  shell.end_search = true;
}

void end_search_shared(ui_common::ShellStateCell& shell, bool animate, Instant now) {
  end_search(*shell.lock(), animate, now);
  core::kd_sockets::wake_ui();
}

}  // namespace qim_app_shared::shell::pages
