/*
 * Checks that the stats panel mounts hidden, takes samples only while shown, and sits at the right
 * place with and without a title bar.
 */
#include <gtest/gtest.h>

#include "shell/pages/stats_panel.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelRenderStats/vantrel_render_stats.h"

namespace qim_app_shared::shell::pages {
namespace {

namespace vc = qim::vantrel_controller;

TEST(StatsPanel, ShownOnRequestInTheTopRightAndFedWhileShown) {
  auto c = vc::controller_new({1200, 800, 2});
  const StatsPanel panel = mount_stats_panel(*c);
  ASSERT_NE(panel.id, 0u);
  EXPECT_FALSE(vc::controller_entry(*c, panel.id)->visible);
  EXPECT_NE(vc::controller_widget_as<qim::vantrel_widgets::vantrel_render_stats::VantrelRenderStats>(*c, panel.id),
            nullptr);

  const FrameMetrics metrics{1200, 800, 2};
  stats_panel_sync(*c, panel, false, {60, 60, 61, 59, 16.7f}, metrics, false);
  // A sync with the panel hidden must drop the frame's figures, not store them for later.
  EXPECT_TRUE(panel.feed->snapshot().samples.empty());

  stats_panel_sync(*c, panel, true, {60, 60, 61, 59, 16.7f}, metrics, false);
  EXPECT_TRUE(vc::controller_entry(*c, panel.id)->visible);
  EXPECT_EQ(panel.feed->snapshot().samples.size(), 1u);

  // 600 × 400 logical: the right edge 12 in, the top 10 under the app bar
  // and, in a frameless window, under its title bar too.
  for (const bool frameless : {false, true}) {
    // The rectangle is in a space 2 wide and 2 high with its top right at (1, 1), so 12 of 600
    // units puts max_x at 1 - 24 / 600 = 0.96. The frameless top is 70 + 34 = 104.
    const Rect r = stats_panel_rect(metrics, frameless);
    EXPECT_NEAR((1 - r.max_x()) / 2 * 600, 12, 1e-3f);
    EXPECT_NEAR(r.width / 2 * 600, 292, 1e-3f);
    EXPECT_NEAR((1 - r.max_y()) / 2 * 400, frameless ? 104 : 70, 1e-3f);
    EXPECT_NEAR(r.height / 2 * 400, 128, 1e-3f);
  }
}

}  // namespace
}  // namespace qim_app_shared::shell::pages
