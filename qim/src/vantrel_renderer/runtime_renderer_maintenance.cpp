#include "vantrel_renderer/runtime_renderer_maintenance.h"

#include <algorithm>
#include <span>
#include <utility>

#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_settings.h"
#include "vantrel_renderer/saturating.h"

namespace qim::vantrel_renderer {

void renderer_reset_scene_caches(Renderer& r) {
  r.background.reset();
  r.damage.invalidate();
  r.synced.reset();
  // A replaced controller may reuse item keys and revisions for other content.
  r.batches.reset();
  r.bindings_changed = true;
  r.plan_stale = true;
}

void renderer_settle_idle(Renderer& r) {
  if (settings::metrics_enabled()) ++r.activity.transient_resource_reclaims;
  r.damage_spare.reset();  // made again by the next scroll
  if (r.interactive) {
    auto& config = r.presentation.configuration;
    if (config.present_mode != r.presentation.balanced_present_mode ||
        config.desired_maximum_frame_latency != r.presentation.balanced_frame_latency) {
      config.present_mode = r.presentation.balanced_present_mode;
      config.desired_maximum_frame_latency = r.presentation.balanced_frame_latency;
      if (config.width != 0 && config.height != 0 && r.surface) r.surface->configure(*r.device, config);
    }
    r.interactive = false;
    renderer_release_retired(r);
  }
  renderer_release_retired(r);
}

void renderer_release_retired(Renderer& r) {
  if (r.batches.retired_count() > 0) {
    if (settings::metrics_enabled()) r.activity.retired_mesh_drops += r.batches.retired_count();
    r.batches.release_retired();
    r.bindings_changed = true;
  }
  const std::uint64_t polls = settings::render_resource_drain_polls();
  for (std::uint64_t i = 0; i < polls; ++i) {
    // A failed poll leaves the resources for the next one; the device reports its own loss.
    ignore_result(r.device->poll(gpu::PollType::Poll));
    r.bindings_changed = false;
    r.last_poll = std::chrono::steady_clock::now();
    if (settings::metrics_enabled()) {
      ++r.activity.device_polls;
      ++r.activity.resource_drain_polls;
    }
  }
}

bool glyph_page_full(std::uint32_t side, std::uint32_t shelf_y, std::uint32_t shelf_height) {
  return sat_add(shelf_y, shelf_height) >= sat_mul(side, 85u) / 100;
}

bool renderer_make_wanted_pipelines(Renderer& r) {
  bool made = false;
  if (std::exchange(r.square_alpha_mask_wanted, false) && !r.pipelines.square_alpha_mask) {
    const PipelineKind kind = PipelineKind::SquareAlphaMask;
    pipeline_of(r.pipelines, *r.device, kind);
    // A software rasteriser compiles its code for the drawing state at the
    // first draw: done here too, not in the next frame.
    rehearse_draws(r.pipelines, *r.device, std::span(&kind, 1));
    made = true;
  }
  // The square mesh program is linked here but first drawn in a frame: once
  // drawn into the rehearsal's small target, llvmpipe was seen to keep that
  // target's height in its window-position transform for the program on a
  // window's second context in one process, so that gl_FragCoord.y, and with
  // it the clip, was wrong in every frame after (a resized window drew its
  // meshes nowhere).
  if (std::exchange(r.square_mesh_wanted, false) && !r.pipelines.square_mesh) {
    pipeline_of(r.pipelines, *r.device, PipelineKind::SquareMesh);
    made = true;
  }
  return made;
}

bool renderer_maybe_reset_glyph_cache(Renderer& r) {
  GlyphAtlases& atlas = *r.glyphs;
  const std::uint64_t n = atlas.glyph_count();
  if (n == 0) {
    atlas.clear_forced_reset();
    return false;
  }
  const std::uint64_t soft = settings::gpu_glyph_cache_soft_limit();
  const std::uint64_t hard = sat_mul(soft, std::uint64_t{2});
  const std::uint64_t retention = settings::gpu_glyph_cache_retention_epochs();
  auto all_full = [&] {
    const auto& alpha = atlas.alpha_pages();
    const auto& colour = atlas.colour_pages();
    if (alpha.empty() && colour.empty()) return false;
    auto full = [](const GlyphAtlasPage& p) { return glyph_page_full(p.size, p.cursor_y, p.shelf_height); };
    return std::all_of(alpha.begin(), alpha.end(), full) && std::all_of(colour.begin(), colour.end(), full);
  };
  bool reset = n > hard || atlas.forced_reset();
  // The glyphs are counted only when full pages or the soft limit make the
  // counts matter: the check runs every frame, and the atlas holds thousands.
  const bool full = !reset && all_full();
  if (!reset && (full || n > soft)) {
    const std::uint64_t e = atlas.epoch();
    std::uint64_t idle = 0, stale = 0;
    for (const auto& [key, glyph] : atlas.glyphs()) {
      if (glyph.last_used != e) ++idle;
      if (age_of(e, glyph.last_used) > retention) ++stale;
    }
    reset = (full && idle > n / 4) || (n > soft && stale > n / 4);
  }
  if (!reset) return false;
  atlas.reset();
  r.plan_stale = true;
  r.bindings_changed = true;
  if (settings::metrics_enabled()) {
    r.activity.gpu_glyph_evictions = sat_add(r.activity.gpu_glyph_evictions, n);
    r.activity.glyph_atlas_resets = sat_add(r.activity.glyph_atlas_resets, std::uint64_t{1});
  }
  return true;
}

std::chrono::steady_clock::duration renderer_cleanup_poll(Renderer& r) {
  using namespace std::chrono;
  if (!settings::render_resource_cleanup_poll() || !r.bindings_changed) return {};
  const auto now = steady_clock::now();
  const auto since = now > r.last_poll ? now - r.last_poll : steady_clock::duration{};
  if (since < milliseconds(250)) return {};
  // A failed poll leaves the resources for the next one; the device reports its own loss.
  ignore_result(r.device->poll(gpu::PollType::Poll));
  const auto end = steady_clock::now();
  r.bindings_changed = false;
  r.last_poll = end;
  return end - now;
}

}  // namespace qim::vantrel_renderer
