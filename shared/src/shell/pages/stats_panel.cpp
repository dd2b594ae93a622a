/*
 * Builds a graph widget together with the feed it reads, then drives the pair from a per-frame
 * call. Mounting hands the feed to the widget and keeps a second reference in the returned panel,
 * so new figures reach the graph without looking the widget up. The sync call relies on the id and
 * feed that mounting filled in, so mounting comes first.
 */
#include "shell/pages/stats_panel.h"

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_widgets/vantrelRenderStats/vantrel_render_stats.h"

namespace qim_app_shared::shell::pages {

namespace vc = qim::vantrel_controller;
namespace rs = qim::vantrel_widgets::vantrel_render_stats;

namespace {

constexpr float kWidth = 292, kHeight = 128, kMargin = 12, kBelowAppBar = 60 + 10, kTitleBar = 34;
constexpr std::int32_t kPanelZ = 10000;  // above every page, bar and drawer

qim::vantrel_theme::Rgba rgb(float r, float g, float b, float a) { return {r, g, b, a}; }

}  // namespace

StatsPanel mount_stats_panel(vc::VantrelController& c) {
  StatsPanel panel;
  panel.feed = std::make_shared<rs::RenderStatsFeed>();
  auto widget = std::make_unique<rs::VantrelRenderStats>("Render Stats", panel.feed);
  widget->fill = rgb(0.015f, 0.021f, 0.032f, 0.94f);
  widget->decoration = qim::vantrel_widgets::WidgetDecoration::uniform(rgb(0.38f, 0.78f, 0.66f, 0.42f), 1, 14);
  widget->graph_background = rgb(0.006f, 0.012f, 0.014f, 0.98f);
  widget->grid_colour = rgb(0.42f, 0.95f, 0.88f, 0.42f);
  widget->target_colour = rgb(1.0f, 0.94f, 0.58f, 0.96f);
  widget->bar_colour = rgb(0.16f, 1.0f, 0.86f, 1.0f);
  widget->slow_bar_colour = rgb(1.0f, 0.42f, 0.06f, 1.0f);
  widget->title_colour = qim::vantrel_theme::pack_rgba(0xEE, 0xF7, 0xF3);
  widget->detail_colour = qim::vantrel_theme::pack_rgba(0x9A, 0xAE, 0xB5);
  widget->value_colour = qim::vantrel_theme::pack_rgba(0x76, 0xEC, 0xC5);
  vc::LayoutProps props;
  props.z = kPanelZ;
  props.hit_mode = 0;  // diagnostics only: never takes the pointer
  panel.id = vc::controller_insert_widget(c, std::nullopt, Rect{}, props, std::move(widget));
  vc::controller_set_visible(c, panel.id, false);
  return panel;
}

// Without insets, a 1000 px wide window gives left 696 and right 988; top is 70 and bottom 198, or
// 104 and 232 when frameless.
Rect stats_panel_rect(const FrameMetrics& metrics, bool frameless) {
  const float right = metrics.logical_width() - metrics.insets.right - kMargin;
  const float top = metrics.insets.top + kBelowAppBar + (frameless ? kTitleBar : 0);
  return window_rect(metrics, Edges{right - kWidth, right, top, top + kHeight});
}

void stats_panel_sync(vc::VantrelController& c, const StatsPanel& panel, bool visible, const StatsFrame& frame,
                      const FrameMetrics& metrics, bool frameless) {
  // A default panel has id 0 and a null feed, so this return also guards the push below.
  if (!panel.id) return;
  vc::controller_set_visible(c, panel.id, visible);
  // Hiding must still reach the controller, so this comes after the visibility call; hidden frames
  // add no figures to the feed.
  if (!visible) return;
  panel.feed->push(frame.fps, frame.average, frame.max, frame.min, frame.frame_time_ms);
  // Mounting inserted an empty rectangle; the real one is worked out on each shown frame, which
  // follows resizes and inset changes.
  vc::controller_place_widget(c, panel.id, stats_panel_rect(metrics, frameless));
  vc::controller_invalidate(c, panel.id);
}

}  // namespace qim_app_shared::shell::pages
