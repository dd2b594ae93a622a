/*
 * Checks how the renderer's activity counters turn into budget verdicts and report text, and when
 * they are counted and cleared. Several tests fill a `RendererActivity` by hand, so the expected
 * figures follow from the inputs alone; the others read state from a renderer on the recording
 * backend. Counting needs a switch that holds for the whole process, so the test that turns it on
 * does so in a child process and leaves this one unchanged.
 */
#include <gtest/gtest.h>

#include "base/log.h"
#include "gpu/recording/recording_backend.h"
#include "vantrel_renderer/render_plan.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_maintenance.h"
#include "vantrel_renderer/runtime_renderer_diagnostics.h"
#include "vantrel_renderer/runtime_renderer_surface.h"

namespace qim::vantrel_renderer {
namespace {

// A 100 by 100 headless renderer on the recording backend. Each test passes its own `id`, which
// names the render context. `instance` is declared before `context` because the constructor body
// uses it to create the surface.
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
  // 22,000 us over 10 frames is 2,200 us a frame, which is over the desktop limit and within the
  // other two.
  EXPECT_FALSE(v.desktop);
  EXPECT_TRUE(v.mobile);
  EXPECT_TRUE(v.low_power);
}

// Totals are divided by the frame count before they are judged. For bytes desktop is the loosest
// budget, the reverse of encode time: 100 KiB of plan lists or 200 KiB of staging a frame passes
// there alone, 60 and 120 together pass everywhere, and 129 KiB of plan lists fails all three.
TEST(RendererDiagnostics, TransientBytesPerFrameCountTowardsTheBudgets) {
  struct Case {
    std::uint64_t frames, plan_kb, staging_kb;
    bool desktop, mobile, low_power;
  };
  const Case cases[] = {
      {2, 2 * 100, 0, true, false, false},   // 100 KiB of plan lists a frame
      {1, 0, 200, true, false, false},       // 200 KiB of staging a frame
      {4, 4 * 60, 4 * 120, true, true, true},
      {1, 129, 0, false, false, false},
  };
  for (const Case& c : cases) {
    RendererActivity a;
    a.render_frames = c.frames;
    a.transient_frame_bytes = c.plan_kb * 1024;
    a.transient_staging_bytes = c.staging_kb * 1024;
    const BudgetVerdicts v = renderer_budget(a);
    EXPECT_EQ(v.desktop, c.desktop) << c.plan_kb << "/" << c.staging_kb;
    EXPECT_EQ(v.mobile, c.mobile) << c.plan_kb << "/" << c.staging_kb;
    EXPECT_EQ(v.low_power, c.low_power) << c.plan_kb << "/" << c.staging_kb;
  }
}

TEST(RendererDiagnostics, TransientByteTotalsAloneAreNoActivity) {
  RendererActivity a;
  a.transient_scene_bytes = a.transient_frame_bytes = a.transient_staging_bytes = 4096;
  EXPECT_FALSE(a.any());
  for (std::uint64_t RendererActivity::*counter :
       {&RendererActivity::transient_scene_allocs, &RendererActivity::transient_frame_allocs,
        &RendererActivity::transient_staging_allocs, &RendererActivity::glyph_hits_window,
        &RendererActivity::glyph_misses_window, &RendererActivity::shared_buffer_shrinks,
        &RendererActivity::transient_resource_reclaims}) {
    // A new object each turn leaves one counter nonzero, so a counter missing from `any()` cannot
    // hide behind another.
    RendererActivity b;
    b.*counter = 1;
    EXPECT_TRUE(b.any());
  }
}

TEST(RendererDiagnostics, LinesCarryTransientAllocationsAndRetainedMemory) {
  Fixture f(1403);
  RendererActivity a;
  a.render_frames = 2;
  a.transient_scene_allocs = 2;
  a.transient_scene_bytes = 1024;
  a.transient_frame_allocs = 3;
  a.transient_frame_bytes = 2048;
  a.transient_staging_allocs = 4;
  a.transient_staging_bytes = 512;
  a.shared_buffer_shrinks = 6;
  a.transient_resource_reclaims = 7;
  // The per-frame part divides by the 2 frames: 2048 bytes of plan lists give 1.0 KiB, and 512 of
  // staging give 0.25, printed as 0.2. The `transient_allocs` part prints undivided totals, so the
  // same 512 bytes show there as 0.5.
  const std::string line = activity_report_lines(a, *f.context.renderer).second;
  for (const char* part :
       {" transient_kb/frame(plan=1.0 staging=0.2))",
        " transient_allocs(scene=2 frame=3 staging=4 scene_kb=1.0 frame_kb=2.0 staging_kb=0.5) "
        "active_mesh_capacity_kb=0.0 retired_mesh_batches=0 retired_mesh_capacity_kb=0.0 ",
        " image_page_placements=0 ", " shared_buffer_shrinks=6 ", " transient_resource_reclaims=7 ",
        " retained_renderer_kb(active_mesh_cpu=0.0 retired_mesh_cpu=0.0 text_layout_cpu=0.0 glyph_cache_cpu=",
        " scene_version=0 batch_count=0"})
    EXPECT_NE(line.find(part), std::string::npos) << part << "\n" << line;
  EXPECT_NE(line.find(" gpu_images_texture=0.0 image_pages_texture="), std::string::npos) << line;
}

// Nothing is drawn first, so the engine has to come from creating the context and not from the
// first text.
TEST(RendererDiagnostics, GlyphEngineIsReadyWhenTheRendererStarts) {
  Fixture f(1404);
  EXPECT_NE(f.context.renderer->glyph_engine, nullptr);
}

/// Run in a child process: the metrics switch is read once per process.
bool transient_allocations_counted() {
  setenv("QIM_ENABLE_METRICS", "1", 1);
  Fixture f(1405);
  Renderer& r = *f.context.renderer;
  r.last_activity_report = std::chrono::steady_clock::time_point::max();  // no report clears the counters
  r.plan = build_render_plan(r);
  const RendererActivity first = r.activity;
  r.plan = build_render_plan(r);  // the retained lists are already large enough
  // Building a plan must count list growth but no staging, and the second build must add neither
  // an allocation nor a byte.
  const bool plan_counts = first.transient_frame_allocs > 0 && first.transient_frame_bytes > 0 &&
                           first.transient_staging_allocs == 0 &&
                           r.activity.transient_frame_allocs == first.transient_frame_allocs &&
                           r.activity.transient_frame_bytes == first.transient_frame_bytes;
  renderer_settle_idle(r);
  return plan_counts && r.activity.transient_resource_reclaims == 1;
}

TEST(RendererDiagnostics, WithMetricsOnOnlyEnlargedListsCountAsTransientAllocations) {
  // The threadsafe style runs the test binary afresh for the child, so a switch value already read
  // in this process does not carry over.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(transient_allocations_counted() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(RendererDiagnostics, LinesCountReconciliationsAndDivideByOneWithoutFrames) {
  Fixture f(1401);
  RendererActivity a;
  a.scene_syncs = 5;
  a.direct_transform_syncs = 2;
  a.mesh_draws = 3;
  auto [line1, line2] = activity_report_lines(a, *f.context.renderer);
  // 5 scene syncs less the 2 direct transform syncs leave 3 reconciliations.
  EXPECT_EQ(line1, "renderer retained sync: direct_transform_syncs=2 batch_reconciliations=3");
  // With `render_frames` at 0 the divisor is 1, so 3 mesh draws print as 3.0; the hit rate without
  // lookups prints as 0.0%.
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
  // A time five seconds ahead stands in for waiting. The counters must clear even though no line
  // is written, or they would go on growing while metrics are off.
  renderer_activity_report(r, std::chrono::steady_clock::now() + std::chrono::seconds(5));
  // The sink refers to the local `lines`, so it is replaced before the test returns.
  log::set_sink({});
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(r.activity.scene_syncs, 0u);
}

}  // namespace
}  // namespace qim::vantrel_renderer
