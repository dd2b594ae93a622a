#pragma once
// The shell's small shared record: the page shown and its history, the host
// command queue, the drawer and search panel, the theme and the frame
// statistics the shell shows. Shell widgets, the pages and the host share
// it; every access is a short step under its lock.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "local_settings/local_settings.h"
#include "ui_common/drawer_content.h"
#include "ui_common/drawer_edge.h"
#include "ui_common/event_search_state.h"
#include "ui_common/host_command.h"
#include "ui_common/page_kind.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim_app_shared::ui_common {

/// Changes of one sliding panel: from `start_value` towards `target`, from
/// `started_at` on; running while `started_at` is set.
struct PanelAnimation {
  std::optional<Instant> started_at;
  float start_value = 0.0f;
  float target = 0.0f;
  bool running() const { return started_at.has_value(); }
};

/// A sliding panel (the drawer or the search panel).
struct SlidingPanel {
  PanelAnimation animation;
  float progress = 0.0f;  // 0 closed .. 1 open, as drawn
  bool present = false;
  bool open_target = false;
};

struct ShellSharedState {
  PageKind current_page = PageKind::Login;
  std::vector<PageKind> page_history;
  std::deque<HostCommand> commands;

  SlidingPanel drawer;
  std::optional<qim::vantrel_widgets::WidgetId> drawer_anchor;
  DrawerEdge drawer_panel = DrawerEdge::Left;
  DrawerContent drawer_mode = DrawerContent::AppMenu;
  SlidingPanel search_panel;
  /// The event search's shared cells; none until the drawer areas are mounted.
  EventSearch event_search;
  /// The app bar's search field is open (or sliding); the bar writes it every frame.
  bool search_field_open = false;
  /// Set to end the search: the app bar closes its field at its next frame,
  /// which empties it and drops the results.
  bool end_search = false;

  /// Cleared by the reset-calendar-list command, which resets the lists only
  /// when the mark is still clear on a second look. No writer sets it yet.
  std::uint8_t calendar_list_mark = 0;
  local_settings::ThemeChoice theme = local_settings::ThemeChoice::classic_light;
  bool dark = false;
  bool redraw = false;

  bool frame_stats_visible = false;
  float fps = 0, fps_average = 0, fps_max = 0, fps_min = 0, frame_time_ms = 0;
};

/// The lock-guarded record, shared by reference.
class ShellStateCell {
 public:
  class Guard {
   public:
    ShellSharedState* operator->() { return m_state; }
    ShellSharedState& operator*() { return *m_state; }

   private:
    friend class ShellStateCell;
    Guard(std::mutex& m, ShellSharedState* s) : m_lock(m), m_state(s) {}
    std::unique_lock<std::mutex> m_lock;
    ShellSharedState* m_state;
  };

  explicit ShellStateCell(ShellSharedState initial = {}) : m_state(std::move(initial)) {}
  Guard lock() { return Guard(m_mutex, &m_state); }

 private:
  std::mutex m_mutex;
  ShellSharedState m_state;
};

using ShellState = std::shared_ptr<ShellStateCell>;

/// Appends a command for the host's next frame and wakes the UI.
void host_command_push(ShellStateCell& shell, HostCommand command);
/// Moves the whole queue out, leaving it empty.
std::deque<HostCommand> host_command_take_all(ShellStateCell& shell);

}  // namespace qim_app_shared::ui_common
