/*
 * Checks when the glyph cache is emptied, how retired batches are released and what dropping a
 * renderer leaves behind, all on a recording GPU backend. The tests fill or age the cache through
 * a Fixture, then call the maintenance functions directly, without drawing a frame. Glyph count,
 * the share of glyphs gone unused, page fill and a failed placement each bear on whether the cache
 * is reset.
 */
#include <gtest/gtest.h>

#include "gpu/recording/recording_backend.h"
#include "vantrel_renderer/interop/textures.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_maintenance.h"
#include "vantrel_renderer/runtime_renderer_surface.h"

namespace qim::vantrel_renderer {
namespace {

using gpu::recording::CallKind;

// Owns a headless 100 by 100 renderer registered under the given id. The instance and health
// record are held here too, so a test can still read them once the renderer is gone.
struct Fixture {
  std::shared_ptr<gpu::recording::RecordingInstance> instance =
      std::make_shared<gpu::recording::RecordingInstance>(gpu::recording::Options{});
  std::shared_ptr<interop::DeviceHealth> health = std::make_shared<interop::DeviceHealth>();
  RenderContext context;
  explicit Fixture(std::uint64_t id) {
    context = std::move(*render_context_create(
        RenderSurface{instance, *instance->create_headless_surface(), nullptr, 100, 100}, {health, id}));
  }
  Renderer& r() { return *context.renderer; }
  /// Places `count` one-pixel glyphs; each `first` names a distinct family of ids.
  void glyphs(int count, std::uint32_t first = 0) {
    GlyphBitmap b;
    b.width = b.height = 1;
    b.mask = {255};
    // A failed ASSERT returns from this helper only; the calling test records the failure and runs
    // on.
    for (int i = 0; i < count; ++i) ASSERT_TRUE(r().glyphs->place(GlyphKey{{first + static_cast<std::uint32_t>(i), 40}}, b));
  }
};

TEST(GlyphCacheReset, TooManyGlyphsResetOnTheNextFrame) {
  Fixture f(1001);
  f.glyphs(9000);
  EXPECT_TRUE(renderer_maybe_reset_glyph_cache(f.r()));
  EXPECT_EQ(f.r().glyphs->glyph_count(), 0u);
  EXPECT_TRUE(f.r().plan_stale);
}

TEST(GlyphCacheReset, StaleShareAboveAQuarterResetsOnlyAboveTheSoftLimit) {
  struct Case {
    int stale;
    bool reset;
  } cases[] = {{1300, true}, {1200, false}};
  std::uint64_t id = 1002;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stale);
    Fixture f(id++);
    f.glyphs(c.stale, 100'000);
    // Ageing must come between the two placements: the first glyphs go stale, the later ones stay
    // fresh. Of 5000 glyphs, 1300 stale are 26 % and reset the cache; 1200 are 24 % and do not.
    for (int i = 0; i < 181; ++i) f.r().glyphs->advance_epoch();
    f.glyphs(5000 - c.stale, 200'000);
    EXPECT_EQ(renderer_maybe_reset_glyph_cache(f.r()), c.reset);
  }
}

TEST(GlyphCacheReset, AGlyphThatDidNotFitForcesAResetEvenWithFewGlyphs) {
  Fixture f(1004);
  f.glyphs(3);
  GlyphBitmap big;
  big.width = big.height = 1500;
  big.mask.assign(1500 * 1500, 1);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(f.r().glyphs->place(GlyphKey{{50'000 + static_cast<std::uint32_t>(i), 40}}, big));
  // The fifth big glyph finds no room. This refusal, not the count of seven glyphs, is what calls
  // for the reset, which then clears the flag and moves the generation to 1.
  EXPECT_FALSE(f.r().glyphs->place(GlyphKey{{60'000, 40}}, big));
  EXPECT_TRUE(renderer_maybe_reset_glyph_cache(f.r()));
  EXPECT_FALSE(f.r().glyphs->forced_reset());
  EXPECT_EQ(f.r().glyphs->generation(), 1u);
}

TEST(GlyphCacheReset, FullPagesResetOnlyWhenAQuarterOfTheGlyphsWentUnused) {
  struct Case {
    bool used_since;
    bool reset;
  } cases[] = {{true, false}, {false, true}};
  std::uint64_t id = 1006;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.used_since);
    Fixture f(id++);
    GlyphBitmap big;
    // One to a page, past 85 % of its height: every page is full.
    big.width = big.height = 1750;
    big.mask.assign(1750 * 1750, 1);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(f.r().glyphs->place(GlyphKey{{70'000 + static_cast<std::uint32_t>(i), 40}}, big));
    // One epoch is enough for untouched glyphs to count as unused here: four of four without the
    // touch, none with it.
    f.r().glyphs->advance_epoch();
    if (c.used_since)
      for (int i = 0; i < 4; ++i) f.r().glyphs->touch(GlyphKey{{70'000 + static_cast<std::uint32_t>(i), 40}});
    EXPECT_FALSE(f.r().glyphs->forced_reset());
    EXPECT_EQ(renderer_maybe_reset_glyph_cache(f.r()), c.reset);
  }
}

TEST(GlyphCacheReset, FewFreshGlyphsAreKept) {
  Fixture f(1005);
  f.glyphs(100);
  EXPECT_FALSE(renderer_maybe_reset_glyph_cache(f.r()));
  EXPECT_EQ(f.r().glyphs->glyph_count(), 100u);
}

TEST(GlyphPageFill, FullAtEightyFivePercent) {
  // 85 % of 2048 is 1740.8, and the bound drops the fraction.
  EXPECT_TRUE(glyph_page_full(2048, 1700, 40));   // 1740 ≥ 1740
  EXPECT_FALSE(glyph_page_full(2048, 1700, 39));
}

TEST(Maintenance, ReleasingRetiredBatchesDrainsWithTheConfiguredPolls) {
  Fixture f(1006);
  auto journal = f.instance->journal();
  // Leaves out the calls made while the context was created, so only the release's polls are
  // counted.
  journal->clear();
  renderer_release_retired(f.r());
  EXPECT_EQ(journal->count(CallKind::Poll), 2u);
  EXPECT_FALSE(f.r().bindings_changed);
}

TEST(RendererTeardown, DroppingWithdrawsTheContextAndItsSharedTexturesAndIgnoresLateLosses) {
  Fixture f(1007);
  interop::SharedTextureRegistry::instance().register_texture(
      4242, std::make_shared<interop::SharedTexture>(interop::SharedTexture{nullptr, 1, 1, 1007}));
  // Taken before the reset, since r() dereferences the renderer; the loss is reported through it
  // afterwards.
  auto device = f.r().device;
  f.context.renderer.reset();
  EXPECT_FALSE(interop::render_context_lookup(1007));
  EXPECT_FALSE(interop::SharedTextureRegistry::instance().find(4242));
  device->report_device_lost(gpu::DeviceLostReason::Unknown, "after drop");
  EXPECT_FALSE(f.health->lost_reason());
}

}  // namespace
}  // namespace qim::vantrel_renderer
