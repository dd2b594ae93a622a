#include <gtest/gtest.h>

#include "base/log.h"
#include "gpu/recording/recording_backend.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_diagnostics.h"
#include "vantrel_renderer/runtime_renderer_surface.h"

namespace qim::vantrel_renderer {
namespace {

struct Fixture {
  std::shared_ptr<gpu::recording::RecordingInstance> instance =
      std::make_shared<gpu::recording::RecordingInstance>(gpu::recording::Options{});
  RenderContext context;
  explicit Fixture(std::uint64_t id) {
    context = std::move(*render_context_create(
        RenderSurface{instance, *instance->create_headless_surface(), nullptr, 100, 100},
        {std::make_shared<interop::DeviceHealth>(), id}));
  }
};

TEST(RendererDiagnostics, BudgetsJudgeEachPerFrameValue) {
  RendererActivity a;
  a.render_frames = 10;
  a.encode_us = 22'000;  // 2.2 ms a frame
  const BudgetVerdicts v = renderer_budget(a);
  EXPECT_FALSE(v.desktop);
  EXPECT_TRUE(v.mobile);
  EXPECT_TRUE(v.low_power);
}

TEST(RendererDiagnostics, LinesCountReconciliationsAndDivideByOneWithoutFrames) {
  Fixture f(1401);
  RendererActivity a;
  a.scene_syncs = 5;
  a.direct_transform_syncs = 2;
  a.mesh_draws = 3;
  auto [line1, line2] = activity_report_lines(a, *f.context.renderer);
  EXPECT_EQ(line1, "renderer retained sync: direct_transform_syncs=2 batch_reconciliations=3");
  EXPECT_NE(line2.find("mesh/frame=3.0"), std::string::npos) << line2;
  EXPECT_NE(line2.find("text_layout_hit_rate=0.0%"), std::string::npos);
  EXPECT_NE(line2.find("heap_scopes=[]"), std::string::npos);
  EXPECT_EQ(line2.rfind("renderer activity: scene_syncs=5 ", 0), 0u);
}

TEST(RendererDiagnostics, WithMetricsOffNothingIsWrittenAndCountersClear) {
  Fixture f(1402);
  std::vector<std::string> lines;
  log::set_sink([&](const log::Record& r) { lines.emplace_back(r.message); });
  Renderer& r = *f.context.renderer;
  r.activity.scene_syncs = 4;
  renderer_activity_report(r, std::chrono::steady_clock::now() + std::chrono::seconds(5));
  log::set_sink({});
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(r.activity.scene_syncs, 0u);
}

}  // namespace
}  // namespace qim::vantrel_renderer
