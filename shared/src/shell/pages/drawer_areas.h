#pragma once
// The drawers and the event search's areas (the sliding drawer with its
// scrim, the search backdrop and results panel) as the shell mounts them:
// built once after the app bars, synchronised each frame after the pages.

#include <cstdint>
#include <functional>
#include <memory>

#include "languages/language.h"
#include "shell/pages/app_bar/app_bar.h"
#include "shell/pages/calendar_pages.h"
#include "shell/pages/shell_geometry.h"
#include "ui_common/shell_shared_state.h"

namespace qim_app_shared::shell::drawers {
struct DrawerContents;
}

namespace qim::vantrel_controller {
class VantrelController;
}

namespace qim_app_shared::shell::pages {

/// What one frame hands the drawer areas.
struct DrawerAreasFrame {
  FrameMetrics metrics;
  bool frameless = false;
  bool refresh = false;  // the dispatcher's refresh: the drawer content re-reads its models
  bool animate = true;
  languages::Language language = languages::Language::en;
};

class DrawerAreas {
 public:
  virtual ~DrawerAreas() = default;
  /// One frame of the search, the drawers and the search panel from the
  /// frame's snapshot; takes the shell lock for the search's own step.
  virtual void sync(qim::vantrel_controller::VantrelController& controller, const ui_common::ShellSharedState& snapshot,
                    const DrawerAreasFrame& frame) = 0;
};

/// What the drawer areas are built from.
struct DrawerAreasInputs {
  ui_common::ShellState shell;
  /// The calendar store found events enter and the results list reads.
  std::shared_ptr<CalendarPageContexts> calendar;
  /// The app bar whose search field feeds the event search.
  const app_bar::AppBarWidgets* search_bar = nullptr;
  bool frameless = false;
  languages::Language language = languages::Language::en;
  /// Fills the drawer's calendar rows and their actions once, when given.
  std::function<void(drawers::DrawerContents&)> fill_drawer_contents;
  /// Opens the feedback dialog from the drawer's Feedback entry.
  std::function<void()> open_feedback;
};

/// Builds the drawer and search areas and connects the search field; gives
/// the shell its event search when it has none yet.
std::unique_ptr<DrawerAreas> mount_drawer_areas(qim::vantrel_controller::VantrelController& controller,
                                                const DrawerAreasInputs& inputs);

}  // namespace qim_app_shared::shell::pages
