#pragma once
// Keeping GPU memory in check around frames: scene-cache resets, idle
// settling, release of retired batches with drain polls, the glyph cache
// reset policy and the rate-limited cleanup poll.

#include <chrono>
#include <cstdint>

namespace qim::vantrel_renderer {

struct Renderer;

/// Forgets the last synced scene so the next sync rebuilds in full; the plan goes stale.
void renderer_reset_scene_caches(Renderer& renderer);
/// Back to the balanced present mode when interactive, then releases retired resources.
void renderer_settle_idle(Renderer& renderer);
/// Frees retired batches, then polls the device the configured number of times.
void renderer_release_retired(Renderer& renderer);

/// Whether a glyph page's shelves have reached 85 % of its side.
bool glyph_page_full(std::uint32_t side, std::uint32_t shelf_y, std::uint32_t shelf_height);
/// After each presented frame: resets the glyph atlases when they hold too
/// many, too stale or (on full pages) too idle glyphs, or a glyph did not fit.
/// True when it reset.
bool renderer_maybe_reset_glyph_cache(Renderer& renderer);
/// After a presented frame: makes the square alpha mask program if that
/// frame drew without it where it could have (see PipelineSet), and draws
/// once with it, so that the next frames use it and no frame waits for its
/// compile. True when it was made.
bool renderer_make_wanted_pipelines(Renderer& renderer);
/// One non-waiting poll when resources were released and 250 ms have passed
/// since the last poll; returns its duration (zero when none was made).
std::chrono::steady_clock::duration renderer_cleanup_poll(Renderer& renderer);

}  // namespace qim::vantrel_renderer
