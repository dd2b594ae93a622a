#pragma once
// What the renderer counts while QIM_ENABLE_METRICS is on, and the activity
// report it writes at most once a second from those counts.

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

namespace qim::vantrel_renderer {

struct Renderer;

struct RendererActivity {
  std::uint64_t scene_syncs = 0;
  std::uint64_t translation_only_syncs = 0;
  std::uint64_t direct_transform_syncs = 0;
  std::uint64_t transform_table_uploads = 0;
  std::uint64_t transform_table_bytes = 0;
  std::uint64_t reused_frame_plans = 0;
  std::uint64_t changed_mesh_batches = 0;
  std::uint64_t changed_primitive_runs = 0;
  std::uint64_t unchanged_primitive_runs = 0;
  std::uint64_t vertex_upload_bytes = 0;
  std::uint64_t index_upload_bytes = 0;
  std::uint64_t frame_plans = 0;
  /// Stationary backgrounds whose steps' records were hashed to tell whether they changed.
  std::uint64_t background_hashes = 0;
  std::uint64_t image_instance_upload_bytes = 0;
  std::uint64_t rounded_rect_bytes = 0;
  std::uint64_t text_batches = 0;
  std::uint64_t text_items = 0;
  std::uint64_t text_layout_hits = 0;
  std::uint64_t text_layout_misses = 0;
  std::uint64_t text_layout_evictions = 0;
  std::uint64_t text_prepare_skipped = 0;
  std::uint64_t text_prepare_us = 0;
  std::uint64_t render_frames = 0;
  // Microseconds.
  std::uint64_t total_us = 0, acquire_us = 0, prepare_us = 0, encode_us = 0, submit_us = 0, present_us = 0,
                cleanup_poll_us = 0;
  std::uint64_t mesh_draws = 0, solid_rect_draws = 0, rounded_rect_draws = 0, image_draws = 0, text_draws = 0;
  std::uint64_t pipeline_changes = 0, scissor_changes = 0, bind_group_changes = 0, vertex_buffer_changes = 0,
                index_buffer_changes = 0;
  std::uint64_t surface_resizes = 0;
  std::uint64_t surface_pressure_recoveries = 0;
  std::uint64_t image_buffer_reuses = 0;
  std::uint64_t shared_buffer_shrinks = 0;
  std::uint64_t transient_resource_reclaims = 0;
  // Growths of working arrays: scene sync, plan lists, staging arrays.
  std::uint64_t transient_scene_allocs = 0, transient_scene_bytes = 0;
  std::uint64_t transient_frame_allocs = 0, transient_frame_bytes = 0;
  std::uint64_t transient_staging_allocs = 0, transient_staging_bytes = 0;
  // Glyph raster cache hits and misses gained by plan builds in this window.
  std::uint64_t glyph_hits_window = 0, glyph_misses_window = 0;
  std::uint64_t gpu_image_evictions = 0;
  std::uint64_t image_page_resets = 0;
  std::uint64_t gpu_glyph_evictions = 0;
  std::uint64_t glyph_atlas_resets = 0;
  std::uint64_t device_polls = 0;
  std::uint64_t resource_drain_polls = 0;
  std::uint64_t retired_mesh_reuses = 0;
  std::uint64_t retired_mesh_drops = 0;
  // image_mix
  std::uint64_t direct_draws = 0, page_draws = 0, direct_instances = 0, page_instances = 0, direct_uploads = 0,
                page_uploads = 0, page_reuses = 0, page_fail_external = 0, page_fail_too_large = 0,
                page_fail_empty_pixels = 0, page_fail_full = 0;
  std::uint64_t glyph_run_commands = 0, glyph_run_instances = 0, text_buffers = 0;
  // primitive_runs
  std::uint64_t segments = 0, mesh_segments = 0, solid_rect_segments = 0, rounded_rect_segments = 0,
                image_segments = 0, glyph_segments = 0, segment_commands = 0, segment_batch_spans = 0;

  /// Whether anything that counts as activity happened (timings and a few totals do not).
  bool any() const;
};

/// Adds one transient allocation of `bytes` to a count and byte total, saturating.
void count_transient(std::uint64_t& count, std::uint64_t& total, std::uint64_t bytes);

/// The budget verdicts (desktop, mobile, low power) of a window's per-frame values.
struct BudgetVerdicts {
  bool desktop = false, mobile = false, low_power = false;
};
BudgetVerdicts renderer_budget(const RendererActivity& a);

/// The two report lines of a window's counts; `renderer` supplies the sizes read at report time.
std::pair<std::string, std::string> activity_report_lines(const RendererActivity& a, const Renderer& renderer);

/// Writes the report when metrics are on, a second has passed and something
/// was counted; then starts a new window.
void renderer_activity_report(Renderer& renderer, std::chrono::steady_clock::time_point now);

}  // namespace qim::vantrel_renderer
