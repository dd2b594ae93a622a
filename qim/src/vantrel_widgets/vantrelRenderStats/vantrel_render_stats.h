#pragma once
// A diagnostic panel: the frame rate, the latest frame time with its average,
// high and low figures, and a bar graph of the recent frame times against the
// 60-frames-per-second line. Draws only.

#include <memory>
#include <string>

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelRenderStats/render_stats_feed.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_render_stats {

/// Frames slower than this (ms) are drawn in the slow colour.
inline constexpr float kSlowFrameMs = 20.000002f;
/// The graph's top is at least two frames at 60 per second.
inline constexpr float kLowestTopMs = 33.333336f;
inline constexpr float kTargetMs = 16.666668f;

class VantrelRenderStats final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_render_stats::VantrelRenderStats";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  VantrelRenderStats(std::string title, std::shared_ptr<const RenderStatsFeed> feed)
      : title(std::move(title)), feed(std::move(feed)) {}

  std::string title;
  std::shared_ptr<const RenderStatsFeed> feed;
  WidgetDecoration decoration;
  Rgba fill{0, 0, 0, 1};
  Rgba graph_background{0, 0, 0, 1};
  Rgba grid_colour{1, 1, 1, 0.4f};
  Rgba target_colour{1, 1, 0.6f, 1};
  Rgba bar_colour{0.2f, 1, 0.9f, 1};
  Rgba slow_bar_colour{1, 0.4f, 0.1f, 1};
  std::uint32_t title_colour = 0xffffffffu;  // packed, red lowest
  std::uint32_t detail_colour = 0xffc0c0c0u;
  std::uint32_t value_colour = 0xffffffffu;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  bool passes_scene_input() const override { return false; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
};

/// The frame-rate text: one decimal in five characters, or " --.-" without figures.
std::string render_stats_rate_text(const RenderStatsSample& latest);
/// The statistics line under the rate.
std::string render_stats_detail_text(const RenderStatsSample& latest);

}  // namespace qim::vantrel_widgets::vantrel_render_stats
