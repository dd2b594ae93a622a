#pragma once
// The per-frame step that brings the shell's widgets up to date with the
// shell record: it places the shown page, runs that page's arm only, then
// the app bars, the window chrome, the pages' visibility and the drawers,
// always in this order. It builds no widgets of its own.

#include <cstdint>

#include "languages/language.h"
#include "shell/pages/app_bar/app_bar_model.h"
#include <string>

#include "shell/pages/page_views.h"
#include "ui_common/shell_shared_state.h"

namespace qim_app_shared::shell::pages {

/// What one frame hands the dispatcher.
struct DispatchFrame {
  FrameMetrics metrics;
  bool frameless = false;
  bool refresh = false;  // the pages re-read their stores
  languages::Language language = languages::Language::en;
  app_bar::IconSetInputs icons;
  // The shell's switches: the app bars shown, the menu button shown, drawers sliding.
  bool bars_shown = true;
  bool menu_shown = true;
  bool animate_drawers = true;
  std::string habit_title;  // the open habit detail page's habit; empty when none is open
  /// The signed-in session is shown while the services cannot be reached:
  /// the bars say so for as long as it lasts.
  bool offline = false;
  /// While offline: when the copy the page shows (the calendar's, or the
  /// habits') was last brought up to date, as the mark shows it; empty when
  /// that is not known.
  std::string offline_updated;
};

/// Synchronises the shell for one frame; returns the shell's dark flag.
bool page_dispatcher_sync(qim::vantrel_controller::VantrelController& controller, const ui_common::ShellState& shell,
                          PageViews& views, const DispatchFrame& frame);

}  // namespace qim_app_shared::shell::pages
