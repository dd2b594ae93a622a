#pragma once
// The render statistics panel over the shell: mounted hidden once, shown near
// the window's top-right corner while the shell asks for it, and fed one
// update per frame while shown.

#include <memory>

#include "shell/pages/shell_geometry.h"
#include "vantrel_widgets/vantrelRenderStats/render_stats_feed.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_controller {
class VantrelController;
}

namespace qim_app_shared::shell::pages {

struct StatsPanel {
  qim::vantrel_widgets::WidgetId id = 0;
  std::shared_ptr<qim::vantrel_widgets::vantrel_render_stats::RenderStatsFeed> feed;
};

struct StatsFrame {
  float fps = 0, average = 0, max = 0, min = 0, frame_time_ms = 0;
};

StatsPanel mount_stats_panel(qim::vantrel_controller::VantrelController& c);

/// The panel's place: 292 × 128 logical px, 12 in from the right and 10 under
/// the top app bar (and under a frameless window's title bar).
Rect stats_panel_rect(const FrameMetrics& metrics, bool frameless);

/// Shows or hides the panel; while shown, pushes the frame's figures and repaints it.
void stats_panel_sync(qim::vantrel_controller::VantrelController& c, const StatsPanel& panel, bool visible,
                      const StatsFrame& frame, const FrameMetrics& metrics, bool frameless);

}  // namespace qim_app_shared::shell::pages
