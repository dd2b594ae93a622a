/*
 * Turns the counters a renderer gathers into two log lines, at most one report a second.
 * renderer_activity_report decides whether a report is due, has the text built, then zeroes the
 * counters, so the totals cover the time since the last reset. Cache sizes, buffer capacities and
 * process memory are instead read from their owners as they stand at that moment. Per-frame
 * figures and the budget verdicts divide the totals by the frames rendered.
 */
#include "vantrel_renderer/runtime_renderer_diagnostics.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <fmt/format.h>

#include "base/log.h"
#include "vantrelGlyph/glyph_engine.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_settings.h"

namespace qim::vantrel_renderer {

namespace {

constexpr std::string_view kTarget = "qim::vantrel_renderer::runtime";

double kb(std::uint64_t bytes) { return static_cast<double>(bytes) / 1024.0; }

/// Working set and swapped-out size of this process, in MiB (0 when unknown).
std::pair<double, double> process_memory_mb() {
  // If the file cannot be opened, the loop below does not run and both sizes stay 0.
  std::ifstream status("/proc/self/status");
  std::string line;
  double rss = 0, swap = 0;
  while (std::getline(status, line)) {
    // The key's length skips the prefix that the caller has just matched. strtod then passes over
    // the blanks and stops at the unit, so "VmRSS:   20480 kB" gives 20.0.
    auto value = [&](std::string_view key) {
      return std::strtod(line.c_str() + key.size(), nullptr) / 1024.0;  // kB → MiB
    };
    // Searching backwards from position 0 can match at the start of the line and nowhere else,
    // which makes this a prefix test.
    if (line.rfind("VmRSS:", 0) == 0) rss = value("VmRSS:");
    if (line.rfind("VmSwap:", 0) == 0) swap = value("VmSwap:");
  }
  return {rss, swap};
}

/// GPU buffer sizes and CPU list capacities of a list of scene batches, in bytes.
struct MeshBytes {
  std::uint64_t gpu = 0, cpu = 0;
};
MeshBytes mesh_bytes(const std::vector<SceneBatch>& batches) {
  MeshBytes m;
  for (const SceneBatch& b : batches) {
    // An empty buffer is counted as one element, here and for the vertices.
    const std::uint64_t indices = std::max<std::uint64_t>(b.index_capacity, 1);
    // Vertices count 56 bytes and indices 2. An odd index count is rounded up to even, which keeps
    // the index bytes a multiple of 4: 7 indices count as 8, or 16 bytes. A batch with no capacity
    // at all still adds 56 + 4 = 60 bytes.
    m.gpu += std::max<std::uint64_t>(b.vertex_capacity, 1) * 56 + (indices + (indices & 1)) * 2;
    // Capacity rather than size, so memory that the lists have reserved but do not use is
    // included.
    m.cpu += b.vertices.capacity() * 56 + b.indices.capacity() * 2 + b.text_runs.capacity() * 136;
  }
  return m;
}

}  // namespace

bool RendererActivity::any() const {
  // Left out on purpose: direct syncs, table bytes, the index upload total,
  // text batch and item counts, the timings and the transient byte totals.
  const std::uint64_t counted[] = {scene_syncs, translation_only_syncs, transform_table_uploads, reused_frame_plans,
                                   changed_mesh_batches, changed_primitive_runs, unchanged_primitive_runs,
                                   vertex_upload_bytes, frame_plans, background_hashes, image_instance_upload_bytes, rounded_rect_bytes,
                                   text_layout_hits, text_layout_misses, text_layout_evictions, text_prepare_skipped,
                                   render_frames, mesh_draws, solid_rect_draws, rounded_rect_draws, image_draws,
                                   text_draws, pipeline_changes, scissor_changes, bind_group_changes,
                                   vertex_buffer_changes, index_buffer_changes, surface_resizes, gpu_image_evictions,
                                   image_page_resets, gpu_glyph_evictions, glyph_atlas_resets, device_polls,
                                   resource_drain_polls, retired_mesh_reuses, retired_mesh_drops, direct_draws,
                                   page_draws, direct_instances, page_instances, direct_uploads, page_uploads,
                                   page_reuses, page_fail_external, page_fail_too_large, page_fail_empty_pixels,
                                   page_fail_full, glyph_run_commands, glyph_run_instances, text_buffers, segments, mesh_segments, solid_rect_segments, rounded_rect_segments,
                                   image_segments, glyph_segments, segment_commands, segment_batch_spans,
                                   surface_pressure_recoveries, image_buffer_reuses, shared_buffer_shrinks,
                                   transient_resource_reclaims, transient_scene_allocs, transient_frame_allocs,
                                   transient_staging_allocs, glyph_hits_window, glyph_misses_window};
  // One nonzero entry is enough. The list is kept by hand: a new counter that should bring about a
  // report by itself has to be added to it.
  return std::any_of(std::begin(counted), std::end(counted), [](std::uint64_t v) { return v != 0; });
}

// Adds one allocation of the given size, with both numbers stopping at the largest value instead
// of wrapping round to a small one.
void count_transient(std::uint64_t& count, std::uint64_t& total, std::uint64_t bytes) {
  if (count != UINT64_MAX) ++count;
  // The room left is compared by subtraction, because total + bytes could itself wrap. With total
  // at the maximum less 10 and bytes 20, the total becomes the maximum.
  total = total > UINT64_MAX - bytes ? UINT64_MAX : total + bytes;
}

BudgetVerdicts renderer_budget(const RendererActivity& a) {
  // At least one frame, so that counters which moved without a frame are not divided by zero;
  // their totals then stand as the per-frame values.
  const double frames = static_cast<double>(std::max<std::uint64_t>(a.render_frames, 1));
  // All five kinds of draw. Solid and rounded rectangles have no limit of their own and are held
  // back by this sum alone.
  const double draws = static_cast<double>(a.mesh_draws + a.solid_rect_draws + a.rounded_rect_draws + a.image_draws +
                                           a.text_draws) / frames;
  // The order must match the columns of the limits below: seven counts per frame, four times in
  // milliseconds, then two sizes in KiB.
  const double values[] = {static_cast<double>(a.mesh_draws) / frames, draws,
                           static_cast<double>(a.image_draws) / frames, static_cast<double>(a.text_draws) / frames,
                           static_cast<double>(a.pipeline_changes) / frames,
                           static_cast<double>(a.scissor_changes) / frames,
                           static_cast<double>(a.bind_group_changes) / frames,
                           static_cast<double>(a.prepare_us) / frames / 1000.0,
                           static_cast<double>(a.encode_us) / frames / 1000.0,
                           static_cast<double>(a.submit_us) / frames / 1000.0,
                           static_cast<double>(a.total_us) / frames / 1000.0,
                           static_cast<double>(a.transient_frame_bytes) / frames / 1024.0,
                           static_cast<double>(a.transient_staging_bytes) / frames / 1024.0};
  // One row for each tier, in the order the verdicts are returned. Later rows allow fewer draws
  // and bytes but more time, so the tiers do not contain one another: a prepare time of 2.8 ms per
  // frame fails the first two rows and can still pass the third.
  constexpr double limits[3][13] = {{16, 96, 48, 24, 12, 96, 64, 2, 2, 1, 8.33, 128, 256},
                                    {8, 64, 32, 16, 8, 64, 40, 2.5, 2.5, 1.25, 12, 96, 192},
                                    {4, 40, 20, 10, 6, 40, 28, 3, 3, 1.5, 16, 64, 128}};
  // A tier holds when all 13 averages are within its row, a value equal to its limit included. 300
  // draws over 3 frames average 100, which is over the 96 of the first row and so fails every
  // tier.
  auto within = [&](int tier) {
    for (int i = 0; i < 13; ++i)
      if (!(values[i] <= limits[tier][i])) return false;  // NaN fails
    return true;
  };
  return {within(0), within(1), within(2)};
}

// Builds both lines without changing the counters or the renderer; the caller does the reset. The
// image assets and the glyph atlas must exist, while the glyph engine and the synced scene may be
// absent.
std::pair<std::string, std::string> activity_report_lines(const RendererActivity& a, const Renderer& r) {
  // The difference is held at 0, since an unsigned subtraction would wrap: 5 syncs with 2 direct
  // give 3, and 2 with 5 direct give 0.
  const std::string line1 = fmt::format(
      "renderer retained sync: direct_transform_syncs={} batch_reconciliations={}", a.direct_transform_syncs,
      a.scene_syncs > a.direct_transform_syncs ? a.scene_syncs - a.direct_transform_syncs : 0);
  const double frames = static_cast<double>(std::max<std::uint64_t>(a.render_frames, 1));
  // Average milliseconds per frame from a total in microseconds: 45000 over 3 frames gives 15.
  auto ms = [&](std::uint64_t us) { return static_cast<double>(us) / frames / 1000.0; };
  auto per = [&](std::uint64_t v) { return static_cast<double>(v) / frames; };
  const BudgetVerdicts budget = renderer_budget(a);
  const std::uint64_t lookups = a.text_layout_hits + a.text_layout_misses;
  // With no lookups the rate is 0 rather than a division by zero; 90 hits and 10 misses give 90.0.
  const double hit_rate = lookups ? static_cast<double>(a.text_layout_hits) * 100.0 / static_cast<double>(lookups) : 0.0;
  const MeshBytes active = mesh_bytes(r.batches.batches());
  const MeshBytes retired = mesh_bytes(r.batches.retired());
  const std::uint64_t gpu_image_bytes = r.images->cached_texture_bytes();
  const std::uint64_t page_bytes = r.images->page_texture_bytes();
  std::uint64_t atlas_bytes = 0;
  // The first factor is widened so that the whole product is worked out in 64 bits.
  for (const auto& p : r.glyphs->alpha_pages()) atlas_bytes += std::uint64_t{p.size} * p.rows * p.bytes_per_pixel;
  for (const auto& p : r.glyphs->colour_pages()) atlas_bytes += std::uint64_t{p.size} * p.rows * p.bytes_per_pixel;
  // Without an engine the glyph figures come from a default-made record.
  const auto glyph_stats = r.glyph_engine ? r.glyph_engine->raster_cache_stats() : vantrel_glyph::GlyphRasterCacheStats{};
  const auto [ws, pagefile] = process_memory_mb();

  std::string line2 = fmt::format(
      "renderer activity: scene_syncs={} translation_only_syncs={} transform_table_uploads={} transform_table_kb={:.1f} "
      "reused_frame_plans={} changed_mesh_batches={} changed_primitive_runs={} unchanged_primitive_runs={} "
      "mesh_upload_kb={:.1f}/{:.1f} image_instance_upload_kb={:.1f} rounded_rect_kb={:.1f} frame_plans={} background_hashes={} "
      "render_frames={}",
      a.scene_syncs, a.translation_only_syncs, a.transform_table_uploads, kb(a.transform_table_bytes),
      a.reused_frame_plans, a.changed_mesh_batches, a.changed_primitive_runs, a.unchanged_primitive_runs,
      kb(a.vertex_upload_bytes), kb(a.index_upload_bytes), kb(a.image_instance_upload_bytes), kb(a.rounded_rect_bytes),
      a.frame_plans, a.background_hashes, a.render_frames);
  // Each further piece begins with a space, which keeps the fields apart on the one long line.
  line2 += fmt::format(
      " render_avg_ms(total={:.2f} acquire={:.2f} prepare={:.2f} encode={:.2f} submit={:.2f} present={:.2f} "
      "cleanup_poll={:.2f})",
      ms(a.total_us), ms(a.acquire_us), ms(a.prepare_us), ms(a.encode_us), ms(a.submit_us), ms(a.present_us),
      ms(a.cleanup_poll_us));
  // The averages that the verdicts were judged on, along with the solid rectangle average, which
  // has no limit. The plan and staging sizes are per frame here; the transient_allocs group
  // further down gives their totals.
  line2 += fmt::format(
      " renderer_budget(desktop={} mobile={} low_power={} draws/frame={:.1f} mesh/frame={:.1f} solid_rect/frame={:.1f} "
      "image/frame={:.1f} text/frame={:.1f} state/frame(pipeline={:.1f} scissor={:.1f} bind_group={:.1f}) "
      "render_ms/frame(prepare={:.2f} encode={:.2f} submit={:.2f} total={:.2f}) transient_kb/frame(plan={:.1f} "
      "staging={:.1f}))",
      budget.desktop, budget.mobile, budget.low_power,
      per(a.mesh_draws + a.solid_rect_draws + a.rounded_rect_draws + a.image_draws + a.text_draws), per(a.mesh_draws),
      per(a.solid_rect_draws), per(a.image_draws), per(a.text_draws), per(a.pipeline_changes), per(a.scissor_changes),
      per(a.bind_group_changes), ms(a.prepare_us), ms(a.encode_us), ms(a.submit_us), ms(a.total_us),
      per(a.transient_frame_bytes) / 1024.0, per(a.transient_staging_bytes) / 1024.0);
  // From here on the draw, segment and state counts are totals since the last reset, not averages
  // per frame.
  line2 += fmt::format(" draws(mesh={} solid_rect={} rounded_rect={} image={} text={})", a.mesh_draws,
                       a.solid_rect_draws, a.rounded_rect_draws, a.image_draws, a.text_draws);
  line2 += fmt::format(
      " primitive_runs(segments={} mesh_segments={} solid_rect_segments={} rounded_rect_segments={} image_segments={} "
      "glyph_segments={} segment_commands={} segment_batch_spans={})",
      a.segments, a.mesh_segments, a.solid_rect_segments, a.rounded_rect_segments, a.image_segments, a.glyph_segments,
      a.segment_commands, a.segment_batch_spans);
  line2 += fmt::format(" state_changes(pipeline={} scissor={} bind_group={} vertex_buffer={} index_buffer={})",
                       a.pipeline_changes, a.scissor_changes, a.bind_group_changes, a.vertex_buffer_changes,
                       a.index_buffer_changes);
  line2 += fmt::format(
      " image_mix(direct_draws={} page_draws={} direct_instances={} page_instances={} direct_uploads={} page_uploads={} "
      "page_reuses={} page_fail_external={} page_fail_too_large={} page_fail_empty_pixels={} page_fail_full={})",
      a.direct_draws, a.page_draws, a.direct_instances, a.page_instances, a.direct_uploads, a.page_uploads,
      a.page_reuses, a.page_fail_external, a.page_fail_too_large, a.page_fail_empty_pixels, a.page_fail_full);
  // text_prepare_ms is also a total, unlike the prepare time in render_avg_ms. The cache size and
  // its soft limit are current values.
  line2 += fmt::format(
      " text_batches={} text_items={} text_layout_hits={} text_layout_misses={} text_layout_hit_rate={:.1f}% "
      "text_layout_cache_size={} text_layout_cache_soft_limit={} text_layout_evictions={} text_prepare_skipped={} "
      "text_prepare_ms={:.2f}",
      a.text_batches, a.text_items, a.text_layout_hits, a.text_layout_misses, hit_rate, r.text_cache.size(),
      settings::text_layout_cache_soft_limit(), a.text_layout_evictions, a.text_prepare_skipped,
      static_cast<double>(a.text_prepare_us) / 1000.0);
  line2 += fmt::format(" glyph_runs(commands={} instances={} text_buffers={})", a.glyph_run_commands,
                       a.glyph_run_instances, a.text_buffers);
  // The hits, misses and evictions of the glyph cache come from the engine's own statistics, which
  // the reset of the activity does not touch. The GPU evictions and atlas resets beside them are
  // activity counters.
  line2 += fmt::format(
      " vantrel_glyph_cache={} glyph_hits={} glyph_misses={} glyph_evictions={} gpu_glyphs={} gpu_glyph_evictions={} "
      "glyph_atlas_resets={}",
      glyph_stats.entries, glyph_stats.hits, glyph_stats.misses, glyph_stats.evictions, r.glyphs->glyph_count(),
      a.gpu_glyph_evictions, a.glyph_atlas_resets);
  line2 += fmt::format(
      " surface_resizes={} surface_pressure_recoveries={} image_buffer_reuses={} gpu_images={} image_pages={}/{} "
      "image_page_placements={} gpu_image_evictions={} image_page_resets={} shared_buffer_shrinks={} device_polls={} "
      "resource_drain_polls={} transient_resource_reclaims={}",
      a.surface_resizes, a.surface_pressure_recoveries, a.image_buffer_reuses, r.images->cache_size(),
      r.images->pages().size(), ImageAssets::kMaxPages, r.images->placement_count(), a.gpu_image_evictions,
      a.image_page_resets, a.shared_buffer_shrinks, a.device_polls, a.resource_drain_polls,
      a.transient_resource_reclaims);
  // The mesh capacities here are the GPU side; the list memory of the same batches follows in the
  // next group. Instance buffers are measured by what they can hold, not by what the last frame
  // used.
  line2 += fmt::format(
      " transient_allocs(scene={} frame={} staging={} scene_kb={:.1f} frame_kb={:.1f} staging_kb={:.1f}) "
      "active_mesh_capacity_kb={:.1f} retired_mesh_batches={} retired_mesh_capacity_kb={:.1f} retired_mesh_reuses={} "
      "retired_mesh_drops={} glyph_instance_buffer_kb={:.1f} rounded_rect_buffer_kb={:.1f}",
      a.transient_scene_allocs, a.transient_frame_allocs, a.transient_staging_allocs, kb(a.transient_scene_bytes),
      kb(a.transient_frame_bytes), kb(a.transient_staging_bytes), kb(active.gpu), r.batches.retired_count(),
      kb(retired.gpu), a.retired_mesh_reuses, a.retired_mesh_drops,
      kb(r.buffers.glyph_instances.capacity() * r.buffers.glyph_instances.element_size()),
      kb(r.buffers.rounded_rect_instances.capacity() * r.buffers.rounded_rect_instances.element_size()));
  line2 += fmt::format(
      " retained_renderer_kb(active_mesh_cpu={:.1f} retired_mesh_cpu={:.1f} text_layout_cpu={:.1f} "
      "glyph_cache_cpu={:.1f} gpu_images_texture={:.1f} image_pages_texture={:.1f} glyph_atlas_texture={:.1f})",
      kb(active.cpu), kb(retired.cpu), kb(r.text_cache.cpu_bytes()), kb(glyph_stats.estimated_bytes),
      kb(gpu_image_bytes), kb(page_bytes), kb(atlas_bytes));
  line2 += " heap_kb(live=0.0 peak=0.0 allocated=0.0 deallocated=0.0 allocs=0 deallocs=0 reallocs=0) heap_scopes=[]";
  // ws is the resident size and pagefile the swapped-out size, both in MiB. The scene version
  // reads 0 until a scene has been synced.
  line2 += fmt::format(" process_memory_mb(ws={:.1f} pagefile={:.1f}) scene_version={} batch_count={}", ws,
                       pagefile, r.synced ? r.synced->scene_generation : 0, r.batches.batches().size());
  return {line1, line2};
}

// Reports when one is due. The caller supplies the time, and counters are kept across calls that
// return early for being too soon or having nothing to tell.
void renderer_activity_report(Renderer& r, std::chrono::steady_clock::time_point now) {
  if (!settings::metrics_enabled()) {
    // Cleared at each call while metrics are off, so switching them on does not report old work,
    // and the first report comes a second or more after the last such call.
    r.activity = {};
    r.last_activity_report = now;
    return;
  }
  // A time earlier than the last report also counts as not due.
  if (now < r.last_activity_report || now - r.last_activity_report < std::chrono::seconds(1)) return;
  // The report time is left as it was, so after a quiet spell the first counted activity is
  // reported without another second's wait. Counters that any() leaves out go on adding up
  // meanwhile.
  if (!r.activity.any()) return;  // try again at the next call
  // Asked before the lines are built, since building them walks the batches and reads the process
  // status file.
  if (log::enabled(log::Level::Info)) {
    auto [line1, line2] = activity_report_lines(r.activity, r);
    log::info(kTarget, line1);
    log::info(kTarget, line2);
  }
  // Done even when the log level held the lines back, so a later report does not include this
  // interval.
  r.activity = {};
  r.last_activity_report = now;
}

}  // namespace qim::vantrel_renderer
