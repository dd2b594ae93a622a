/*
 * Renders the panel into a display list and checks the texts and coloured quads found there, then
 * tests the feed by itself. Drawn finds shapes by exact colour and Panel measures them against the
 * graph's background quad, so the checks depend on each part having a colour of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "vantrel_widgets/vantrelRenderStats/vantrel_render_stats.h"

namespace qim::vantrel_widgets::vantrel_render_stats {
namespace {

const LayoutContext kCtx{1000, 1000, 1};
const Rect kPanel{0, 0, 0.584f, 0.256f};  // 292 × 128 px

struct Drawn {
  DisplayList list;
  /// Quads of one colour, as rectangles in window units.
  std::vector<Rect> quads(const Rgba& colour) const {
    std::vector<Rect> out;
    // Four consecutive vertices form one quad; taking minima and maxima makes their order
    // irrelevant. The exact colour match leaves out a bar's halo, which differs from the bar in
    // alpha.
    for (std::size_t v = 0; v + 3 < list.vertices.size(); v += 4) {
      if (list.vertices[v].colour != colour) continue;
      float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
      for (std::size_t k = v; k < v + 4; ++k) {
        x0 = std::min(x0, list.vertices[k].x), x1 = std::max(x1, list.vertices[k].x);
        y0 = std::min(y0, list.vertices[k].y), y1 = std::max(y1, list.vertices[k].y);
      }
      out.push_back(Rect{(x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0});
    }
    return out;
  }
  bool has_text(std::string_view s) const {
    return std::any_of(list.texts.begin(), list.texts.end(), [&](const TextPrimitive& t) { return t.text == s; });
  }
};

struct Panel {
  std::shared_ptr<RenderStatsFeed> feed = std::make_shared<RenderStatsFeed>();
  VantrelRenderStats widget{"Render Stats", feed};
  Panel() {
    // By default the graph background equals the panel fill, and graph() could then pick up the
    // surface instead.
    widget.graph_background = {0.1f, 0.1f, 0.1f, 1};
    widget.target_colour = {1, 1, 0, 1};
  }
  Drawn draw() {
    Drawn d;
    widget.render(d.list, kPanel, kCtx);
    return d;
  }
  Rect graph(const Drawn& d) const { return d.quads(widget.graph_background).at(0); }
  // Height of the target line's centre above the graph's bottom edge, as a share of the graph's
  // height; y grows upwards.
  float target_fraction(const Drawn& d) const {
    const Rect g = graph(d);
    const Rect line = d.quads(widget.target_colour).at(0);
    return (line.y - g.min_y()) / g.height;
  }
};

TEST(RenderStats, WaitsForFramesWithDashes) {
  Panel p;
  const Drawn d = p.draw();
  EXPECT_TRUE(d.has_text(" --.-"));
  EXPECT_TRUE(d.has_text("--.-- ms  avg --.-  hi --.-  lo --.-"));
  EXPECT_TRUE(d.has_text("waiting for frames"));
  // Without samples the top stays at 33.33 ms, so the 16.67 ms line sits halfway.
  EXPECT_NEAR(p.target_fraction(d), 0.5f, 1e-3f);
  EXPECT_EQ(d.quads(p.widget.target_colour).size(), 1u);  // no newest-sample marker
  EXPECT_TRUE(d.quads(p.widget.bar_colour).empty());
}

TEST(RenderStats, OneSampleIsTheRightmostBarAtItsHeight) {
  Panel p;
  // With no rate given, 1000 / 16.7 = 59.88 is shown as 59.9, padded to five characters.
  p.feed->push(0, 60, 61, 59, 16.7f);
  const Drawn d = p.draw();
  EXPECT_TRUE(d.has_text(" 59.9"));
  EXPECT_TRUE(d.has_text("16.70 ms  avg  60.0  hi  61.0  lo  59.0"));
  const Rect g = p.graph(d);
  const auto bars = d.quads(p.widget.bar_colour);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_NEAR(bars[0].height / g.height, 16.7f / 33.333336f, 0.01f);
  EXPECT_NEAR(bars[0].min_y(), g.min_y(), 1e-6f);
  // The default window of 48 gives 48 slots, and a lone sample takes the last one.
  const float slot = g.width / 48;
  EXPECT_GT(bars[0].min_x(), g.max_x() - slot);
  EXPECT_EQ(d.quads(p.widget.target_colour).size(), 2u);  // target line and marker
}

TEST(RenderStats, SlowFramesAndTheScaleTop) {
  struct Case {
    float ms;
    bool slow;
    float target;
  } cases[] = {{25, true, 0.5f}, {20, false, 0.5f}, {100, true, 1.0f / 6}, {0, false, 0.5f}};
  // A 100 ms frame lifts the top to 100, which lowers the target line to 16.67 / 100, a sixth. 20
  // ms is still just under the slow limit, and 0 ms gets the minimum bar.
  for (const Case& c : cases) {
    Panel p;
    p.feed->push(60, 60, 60, 60, c.ms);
    const Drawn d = p.draw();
    const auto& colour = c.slow ? p.widget.slow_bar_colour : p.widget.bar_colour;
    ASSERT_EQ(d.quads(colour).size(), 1u) << c.ms;
    EXPECT_NEAR(p.target_fraction(d), c.target, 1e-3f) << c.ms;
    EXPECT_GE(d.quads(colour)[0].height, 0.02f * p.graph(d).height - 1e-6f) << c.ms;
  }
}

TEST(RenderStatsFeed, KeepsTheWindowAndDerivesTheRate) {
  RenderStatsFeed feed(3);
  // Frames of 10 to 50 ms pass through a window of three, leaving 30, 40 and 50.
  for (int i = 1; i <= 5; ++i) feed.push(0, 0, 0, 0, float(i * 10));
  const auto snap = feed.snapshot();
  ASSERT_EQ(snap.samples.size(), 3u);
  EXPECT_EQ(snap.samples.front().frame_ms, 30.0f);
  EXPECT_EQ(snap.latest.fps, 1000.0f / 50);
  feed.push(0, 0, 0, 0, 0);
  EXPECT_EQ(feed.snapshot().latest.fps, 0.0f);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_render_stats
