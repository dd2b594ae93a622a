#pragma once
// The drawers and the event search's areas (the sliding drawer with its
// scrim, the search backdrop and results panel) as the shell mounts them:
// built once after the app bars, synchronised each frame after the pages.
// They come with the drawers; until then the shell has none.

#include <functional>
#include <memory>

#include "shell/pages/shell_geometry.h"
#include "shell/pages/shell_shared_state.h"

namespace qim::vantrel_controller {
class VantrelController;
}

namespace qim_app_shared::shell::pages {

class DrawerAreas {
 public:
  virtual ~DrawerAreas() = default;
  /// One frame of the drawers and the search panel from the frame's snapshot.
  virtual void sync(qim::vantrel_controller::VantrelController& controller, const ShellSharedState& snapshot,
                    const FrameMetrics& metrics, bool frameless) = 0;
};

/// Builds the drawer and search areas; none when the build has no drawers.
std::unique_ptr<DrawerAreas> mount_drawer_areas(qim::vantrel_controller::VantrelController& controller,
                                                const ShellState& shell);

}  // namespace qim_app_shared::shell::pages
