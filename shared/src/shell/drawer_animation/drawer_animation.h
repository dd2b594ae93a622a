#pragma once
// Opening and closing the shell's sliding panels. With animation a change
// runs from the current progress towards its end; without, it jumps there.
// Every drawer transition writes one log line, so a drawer that ends up in
// the wrong state can be traced from the log alone.

#include <cstdint>
#include <string>
#include <string_view>

#include "ui_common/drawer_content.h"
#include "ui_common/drawer_edge.h"
#include "ui_common/shell_shared_state.h"

namespace qim_app_shared::shell::pages {

/// Progress within this of an end counts as at that end.
inline constexpr float kProgressEpsilon = 1.1920929e-7f;
/// How long a panel takes to slide fully.
inline constexpr double kPanelSlideSeconds = 0.24;
/// Log target of the drawer transition lines.
inline constexpr std::string_view kDrawerLogTarget = "qim_app_shared::shell::drawer";

using ui_common::DrawerContent;
using ui_common::DrawerEdge;

std::string_view drawer_edge_name(DrawerEdge edge);
std::string_view drawer_content_name(DrawerContent content);

/// What a drawer transition log line compares.
struct DrawerLogState {
  bool open = false;
  bool target_open = false;
  float progress = 0.0f;
  bool animation_active = false;
  DrawerEdge edge = DrawerEdge::Left;
  DrawerContent content = DrawerContent::AppMenu;

  static DrawerLogState of(const ui_common::ShellSharedState& shell);
};

/// The transition line: "shell drawer transition: seq=N animate=B" then
/// " field before->after" for each field.
std::string drawer_transition_line(std::uint64_t seq, bool animate, const DrawerLogState& before,
                                   const DrawerLogState& after);
/// Writes the line at information level with the next process-wide sequence number.
void log_shell_drawer(bool animate, const DrawerLogState& before, const DrawerLogState& after);

struct DrawerAnimation {
  /// Closes the search panel, then opens the drawer on `panel` and `mode`
  /// (logged). The caller holds the shell lock.
  static void set_open(ui_common::ShellSharedState& shell, DrawerEdge panel, DrawerContent mode, bool animate,
                       ui_common::Instant now);
  /// Closes `panel` (the drawer or the search panel); its edge and content are kept.
  static void close(ui_common::SlidingPanel& panel, bool animate, ui_common::Instant now);
  /// Opens `panel` from its current progress.
  static void open(ui_common::SlidingPanel& panel, bool animate, ui_common::Instant now);
  /// Advances a running slide to `now`: ease-out cubic over the slide time;
  /// at the end the panel settles (present follows the open target). True
  /// when the progress moved or the panel came or went.
  static bool step(ui_common::SlidingPanel& panel, ui_common::Instant now);
};

/// Closes the drawer keeping its edge and content, logged. The caller holds the shell lock.
void close_drawer(ui_common::ShellSharedState& shell, bool animate, ui_common::Instant now);
/// The menu button's toggle: closes the drawer when it is targeted open on
/// the app menu at the left edge, otherwise opens exactly that.
void toggle_app_menu(ui_common::ShellSharedState& shell, bool animate, ui_common::Instant now);
/// Locks the shell, closes the search panel and wakes the UI.
void close_search_panel_shared(ui_common::ShellStateCell& shell, bool animate, ui_common::Instant now);
/// Closes the search panel and asks the app bar to close its search field,
/// so the page's own controls come back. The caller holds the shell lock.
void end_search(ui_common::ShellSharedState& shell, bool animate, ui_common::Instant now);
/// As `end_search`, locking the shell and waking the UI.
void end_search_shared(ui_common::ShellStateCell& shell, bool animate, ui_common::Instant now);

}  // namespace qim_app_shared::shell::pages
