#include "vantrel_renderer/runtime_renderer_render.h"

#include <atomic>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "base/log.h"
#include "vantrelGlyph/glyph_engine.h"
#include "vantrel_renderer/background_cache.h"
#include "vantrel_renderer/drawn_batches.h"
#include "vantrel_renderer/frame_encode.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_maintenance.h"
#include "vantrel_renderer/runtime_renderer_settings.h"
#include "vantrel_renderer/text_view.h"

namespace qim::vantrel_renderer {

namespace {
constexpr std::string_view kTarget = "qim::vantrel_renderer::runtime";

std::uint32_t viewport_to_u32(float v) {
  if (!(v > 0.0f)) return 0;
  if (v > 4'294'967'040.0f) return 0xffffffffu;
  return static_cast<std::uint32_t>(v);
}

float srgb_encode(float c) { return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f; }

/// One non-waiting poll, timed, with its status as the log lines print it.
struct PollProbe {
  Clock::duration time{};
  std::string status;
};

PollProbe poll_probe(Renderer& r) {
  const auto start = Clock::now();
  auto result = r.device->poll(gpu::PollType::Poll);
  PollProbe p{Clock::now() - start, result ? std::string("Ok") : "Err(" + result.error().message + ")"};
  if (settings::metrics_enabled()) ++r.activity.device_polls;
  return p;
}

double millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void configure(Renderer& r) {
  if (r.surface) r.surface->configure(*r.device, r.presentation.configuration);
}

/// Scene sync: the retained batches and transforms follow the request's scene.
void sync_scene(Renderer& r, const PreparedScene& scene) {
  r.clear_colour = scene.clear_colour;
  const bool metrics = settings::metrics_enabled();
  static const TransformOffsetMap kNoOffsets;
  const TransformOffsetMap& offsets = scene.offsets ? *scene.offsets : kNoOffsets;
  std::uint64_t background_generation = scene.scene_generation;
  if (r.synced && r.synced->scene_generation == scene.scene_generation && r.synced->items == scene.items &&
      r.batch_generation_synced == r.batches.generation()) {
    background_generation = r.synced->background_generation;
    r.plan_patchable = false;  // only the sync that rebuilt the batches vouches for the plan
    if (r.synced->transform_sequence != scene.transform_sequence) {
      const auto [writes, bytes] =
          r.batches.sync_transforms(*r.device, *r.transforms, offsets, r.synced->offsets.get(), false);
      if (metrics) {
        ++r.activity.scene_syncs;
        ++r.activity.translation_only_syncs;
        ++r.activity.direct_transform_syncs;
        r.activity.transform_table_uploads += writes;
        r.activity.transform_table_bytes += bytes;
      }
    }
  } else {
    // Last frame's batches are always offered for reuse: a batch is rebuilt
    // only when its own item changed, whatever else moved the generation.
    static const PreparedItems kNoItems;
    const PreparedItems& items = scene.items ? *scene.items : kNoItems;
    TextServices text{&r.text_cache, [&r]() -> vantrel_glyph::GlyphEngine& { return r.engine(); }};
    const bool plan_current = !r.plan_stale && !r.plan.empty();
    const SceneBatchStats stats = r.batches.build(*r.device, items, r.presentation.configuration.width,
                                                  r.presentation.configuration.height, *r.images, metrics, text);
    r.plan_patchable = !stats.plan_kept && plan_current && stats.plan_patchable;
    if (!stats.plan_kept) r.plan_stale = true;
    r.batch_generation_synced = r.batches.generation();
    const auto [writes, bytes] = r.batches.sync_transforms(*r.device, *r.transforms, offsets, nullptr, true);
    const std::vector<std::uint32_t>* rebuilt = r.batches.rebuilt_in_place();
    if (stats.plan_kept && rebuilt && r.synced && background_steps_kept(r, *rebuilt)) {
      // The background's steps draw what they drew for an earlier scene.
      background_generation = r.synced->background_generation;
    } else if (stats.plan_kept && !stats.translation_only && r.background) {
      // The kept plan's steps draw rebuilt batches: what the background last
      // hashed of them no longer holds.
      r.background->memo_set = false;
    }
    if (metrics) {
      RendererActivity& a = r.activity;
      ++a.scene_syncs;
      if (stats.translation_only) ++a.translation_only_syncs;
      a.transform_table_uploads += writes;
      a.transform_table_bytes += bytes;
      a.changed_mesh_batches += stats.changed_mesh_batches;
      a.changed_primitive_runs += stats.changed_primitive_runs;
      a.unchanged_primitive_runs += stats.unchanged_primitive_runs;
      a.vertex_upload_bytes += stats.vertex_upload_bytes;
      a.index_upload_bytes += stats.index_upload_bytes;
      a.text_batches += stats.text_batches;
      a.text_items += stats.text_items;
      a.text_layout_hits += stats.text_layout_hits;
      a.text_layout_misses += stats.text_layout_misses;
      a.text_layout_evictions += stats.text_layout_evictions;
      a.text_prepare_skipped += stats.text_prepare_skipped;
      a.gpu_image_evictions += stats.gpu_image_evictions;
      a.image_page_resets += stats.image_pages_reset ? 1 : 0;
      a.retired_mesh_reuses += stats.retired_mesh_reuses;
      a.retired_mesh_drops += stats.retired_mesh_drops;
      a.shared_buffer_shrinks += stats.shared_buffer_shrinks;
      a.transient_scene_allocs += stats.transient_scene_allocs;
      a.transient_scene_bytes += stats.transient_scene_bytes;
      renderer_activity_report(r, Clock::now());
    }
  }
  // A kept plan's glyphs were made for the views their viewports gave then:
  // one that a scroll or a moved clip took beyond them is made again.
  if (!r.plan_stale && text_views_outgrown(r.batches.batches(), r.transforms->entries())) r.plan_stale = true;
  r.textures = scene.textures;
  r.texture_generation = scene.texture_generation;
  // Freeing a scene's thousands of items waits until this frame is shown.
  if (r.synced && r.synced->items != scene.items) r.items_after_present = std::move(r.synced->items);
  r.synced =
      SyncedScene{scene.items, scene.offsets, scene.scene_generation, scene.transform_sequence, background_generation};
}
}  // namespace

std::uint64_t next_render_id() {
  static std::atomic<std::uint64_t> counter{1};
  return counter.fetch_add(1);
}

std::array<double, 4> clear_colour_for_target(std::array<float, 3> colour, bool view_is_srgb) {
  std::array<double, 4> out{0, 0, 0, 1.0};
  for (int i = 0; i < 3; ++i) {
    const float c = std::clamp(colour[i], 0.0f, 1.0f);
    out[i] = view_is_srgb ? c : srgb_encode(c);
  }
  return out;
}

void renderer_resize_surface(Renderer& r, std::uint32_t width, std::uint32_t height) {
  auto& config = r.presentation.configuration;
  if (width == 0 || height == 0) {
    if (log::enabled(log::Level::Warn))
      log::warn(kTarget, fmt::format("ignoring zero-sized renderer resize request; keeping {}x{}", config.width,
                                     config.height));
    return;
  }
  if (width == config.width && height == config.height) return;
  r.background.reset();
  config.width = width;
  config.height = height;
  configure(r);
  r.batches.bump_generation();
  r.plan_stale = true;
  if (settings::metrics_enabled()) ++r.activity.surface_resizes;
}

namespace {

/// The report of a frame that ends with `outcome`, and the frame sequence
/// and last-frame records it leaves behind.
RenderFrameReport finish_frame(Renderer& r, const RenderFrameRequest& request, RenderFrameReport& report,
                               FrameOutcome outcome, Clock::time_point render_start, bool renderable) {
  const auto now = Clock::now();
  report.render_time = now > render_start ? now - render_start : Clock::duration{};
  const bool presented = outcome == FrameOutcome::Presented || outcome == FrameOutcome::PresentedSuboptimal;
  if (presented) {
    ++r.sequence.frames_presented;
    if (!r.sequence.first_presented) r.sequence.first_presented = now;
    r.sequence.last_presented = now;
  }
  r.reconfigure_pending = outcome == FrameOutcome::PresentedSuboptimal || outcome == FrameOutcome::SurfaceOutdated;
  if (renderable) {
    r.last_rendered = request.key;
    if (presented) r.last_presented = request.key;
    FrameRecord record{request.key, request.scene.scene_generation, request.scene.transform_sequence, request.replay};
    if (request.replay) {
      record.scene_generation = r.last_frame ? r.last_frame->scene_generation : 0;
      record.transform_sequence = r.last_frame ? r.last_frame->transform_sequence : 0;
    }
    r.last_frame = record;
    if (presented) r.last_presented_frame = record;
  }
  report.sequence = r.sequence;
  report.last_frame = r.last_frame;
  report.last_presented_frame = r.last_presented_frame;
  report.last_rendered = r.last_rendered;
  report.last_presented = r.last_presented;
  report.batches = r.batches.batches().size();
  if (r.surface) {
    const auto totals = r.surface->present_totals();
    report.presented_pixels = totals.presented_pixels;
    report.window_pixels = totals.window_pixels;
  }
  report.outcome = outcome;
  return report;
}

/// A new frame's request: caches reset or settled when asked, the present
/// mode of an interactive or a balanced frame, the surface's size and the
/// scene.
void apply_request(Renderer& r, const RenderFrameRequest& request) {
  if (request.scene_reset_generation != r.scene_reset_generation) {
    renderer_reset_scene_caches(r);
    r.scene_reset_generation = request.scene_reset_generation;
  }
  if (request.idle_generation != r.idle_generation) {
    renderer_settle_idle(r);
    r.idle_generation = request.idle_generation;
  }
  if (request.interactive != r.interactive) {
    const gpu::PresentMode mode =
        request.interactive ? r.presentation.interactive_present_mode : r.presentation.balanced_present_mode;
    const std::uint32_t latency =
        request.interactive ? r.presentation.interactive_frame_latency : r.presentation.balanced_frame_latency;
    auto& config = r.presentation.configuration;
    if (config.present_mode != mode || config.desired_maximum_frame_latency != latency) {
      config.present_mode = mode;
      config.desired_maximum_frame_latency = latency;
      if (config.width != 0 && config.height != 0) configure(r);
    }
    r.interactive = request.interactive;
    if (!r.interactive) renderer_release_retired(r);
  }
  renderer_resize_surface(r, viewport_to_u32(request.scene.viewport[0]), viewport_to_u32(request.scene.viewport[1]));
  sync_scene(r, request.scene);
}

/// Builds the frame's plan, counting the glyph cache's hits and misses.
void build_frame_plan(Renderer& r, bool metrics) {
  const auto glyphs_before = r.engine().raster_cache_stats();
  // Metrics count what whole plans stage and group: they take the full build.
  const std::vector<std::uint32_t>* rebuilt = r.batches.rebuilt_in_place();
  const bool patched = r.plan_patchable && !metrics && rebuilt && patch_render_plan(r, *rebuilt);
  r.plan_patchable = false;
  if (!patched) r.plan = build_render_plan(r);
  // The background tells plans apart by the glyph epoch, which a plan
  // brought up in place leaves: what it hashed of the old steps no longer holds.
  if (patched && r.background) r.background->memo_set = false;
  ++r.plan_updates;
  if (metrics) {
    ++r.activity.frame_plans;
    const auto glyphs_after = r.engine().raster_cache_stats();
    auto growth = [](std::uint64_t before, std::uint64_t after) { return after > before ? after - before : 0; };
    r.activity.glyph_hits_window += growth(glyphs_before.hits, glyphs_after.hits);
    r.activity.glyph_misses_window += growth(glyphs_before.misses, glyphs_after.misses);
  }
}

/// The outcome a surface texture that could not be had ends the frame with;
/// none when it is there to draw into (`suboptimal` then says how).
std::optional<FrameOutcome> acquire_failure(gpu::AcquireStatus status, bool& suboptimal) {
  switch (status) {
    case gpu::AcquireStatus::Success: return std::nullopt;
    case gpu::AcquireStatus::Suboptimal: suboptimal = true; return std::nullopt;
    case gpu::AcquireStatus::Timeout:
      log::warn(kTarget, "the request for the surface's current texture timed out");
      return FrameOutcome::Skipped;
    case gpu::AcquireStatus::Occluded:
      log::warn(kTarget, "the request for the surface's current texture reported the surface occluded");
      return FrameOutcome::Skipped;
    case gpu::AcquireStatus::Outdated: return FrameOutcome::SurfaceOutdated;
    case gpu::AcquireStatus::Lost:
    case gpu::AcquireStatus::Validation: return FrameOutcome::Lost;
  }
  return std::nullopt;
}

// Whether the target still holds the last frame where this one is drawn:
// the surface keeps its frames, and none names shared textures, whose
// pixels may change unseen.
bool keeps_last_frame(const Renderer& r) { return r.surface->preserves_contents() && r.shared_texture_images.empty(); }

// Where the target keeps the last frame, only what changed is drawn again.
// `target` is the texture the frame is drawn into.
// `within`: the boxes the frame is drawn in alone (RenderFrameRequest::only_within).
std::optional<Damage> frame_damage(Renderer& r, const gpu::SurfaceTexture& acquired, const std::array<double, 4>& clear,
                                   std::shared_ptr<gpu::Texture>& target, const std::vector<PixelBox>& within) {
  std::optional<Damage> damage;
  if (keeps_last_frame(r)) {
    const gpu::Extent size = acquired.texture->descriptor().size;
    const PixelBox whole{0, 0, static_cast<std::int32_t>(size.width), static_cast<std::int32_t>(size.height)};
    damage = r.damage.next(drawn_batches(r, r.plan), frame_identity(r, *acquired.texture, clear), whole);
    if (damage && damage->shift) {
      // Moved pixels cannot be copied within one texture: the frame is built
      // in the surface's other texture from this one, and shown from there.
      const gpu::TextureDescriptor& d = acquired.texture->descriptor();
      if (!r.damage_spare || !(r.damage_spare->descriptor().size == d.size) ||
          r.damage_spare->descriptor().format != d.format || r.damage_spare->descriptor().usage != d.usage)
        r.damage_spare = r.device->create_texture({"qim surface frame texture", d.size, d.format, d.usage, d.view_formats});
      if (auto last = r.surface->exchange_texture(*acquired.texture, r.damage_spare)) {
        target = std::exchange(r.damage_spare, std::move(last));
        r.damage.retarget(frame_identity(r, *target, clear));
      } else {
        damage.reset();  // drawn whole where it is
        r.damage.invalidate();
      }
    }
    r.damage_target = target;  // held, so a new texture never takes its address
    if (!within.empty()) {
      // What changed, or the whole frame, cut to the boxes; outside them
      // the kept pixels are no longer the frame the tracker was told of.
      std::vector<PixelBox> cut;
      for (const PixelBox& b : damage ? damage->boxes : std::vector<PixelBox>{whole})
        for (const PixelBox& w : within)
          if (const PixelBox in = b.intersected(w); !in.empty()) cut.push_back(in);
      damage = Damage{damage ? damage->shift : std::nullopt, merge_boxes(std::move(cut), FrameDamage::kMaxBoxes)};
      r.damage.invalidate();
    }
  } else {
    r.damage.invalidate();
  }
  return damage;
}

void present_frame(Renderer& r, const std::optional<Damage>& damage) {
  if (!damage) {
    r.surface->present();
    return;
  }
  // The rest of the frame is what was presented last: only this is shown
  // again, after moving what a scroll kept where the surface can move it.
  const auto area = [](const PixelBox& b) {
    return gpu::PixelArea{static_cast<std::uint32_t>(b.x0), static_cast<std::uint32_t>(b.y0),
                          static_cast<std::uint32_t>(b.x1 - b.x0), static_cast<std::uint32_t>(b.y1 - b.y0)};
  };
  const auto on_surface = [](const PixelBox& b) { return b.x0 >= 0 && b.y0 >= 0; };
  const std::optional<DamageShift>& shift = damage->shift;
  if (shift && !shift->from.empty() && on_surface(shift->from) && on_surface(shift->from.moved(shift->dx, shift->dy))) {
    std::vector<gpu::PixelArea> drawn;
    for (const PixelBox& b : damage->boxes)
      if (!b.empty()) drawn.push_back(area(b));
    r.surface->present_moved({area(shift->from), shift->dx, shift->dy}, drawn);
  } else {
    std::vector<gpu::PixelArea> changed;
    for (const PixelBox& b : changed_boxes(*damage)) changed.push_back(area(b));
    r.surface->present_changed(changed);
  }
}

/// When each phase of a presented frame began and ended.
struct FrameTimes {
  Clock::time_point render_start, prepare_start, acquire_start, acquire_end, submit_start, present_start, present_call,
      present_end;
  Clock::duration cleanup{};
};

/// The device polls a frame made to see where the time went.
struct FrameProbes {
  std::optional<PollProbe> pre_prepare, post_prepare, post_submit, post_present;
};

void log_slow_submit(const Renderer& r, const FrameTimes& t, const FrameProbes& p) {
  const auto& config = r.presentation.configuration;
  log::info(kTarget, fmt::format("slow submit poll probe: submit={:.2f}ms post_submit_poll={:.2f}ms status={} "
                                 "present={:.2f}ms post_present_poll={:.2f}ms status={} batches={} text_batches={} "
                                 "present_mode={} frame_latency={}",
                                 millis(t.present_start - t.submit_start), millis(p.post_submit->time),
                                 p.post_submit->status, millis(t.present_end - t.present_call),
                                 millis(p.post_present->time), p.post_present->status, r.batches.batches().size(),
                                 r.plan.glyphs.empty() ? 0 : 1, gpu::name_of(config.present_mode),
                                 config.desired_maximum_frame_latency));
}

/// With metrics on: the frame's phases and draws, logged when it was slow.
void count_frame_activity(Renderer& r, const FrameTimes& t, const EncodeStats& pass, bool suboptimal, bool probe,
                          const FrameProbes& p) {
  using std::chrono::duration_cast;
  using std::chrono::microseconds;
  auto us = [](Clock::duration d) { return static_cast<std::uint64_t>(duration_cast<microseconds>(d).count()); };
  RendererActivity& a = r.activity;
  ++a.render_frames;
  a.total_us += us(Clock::now() - t.render_start);
  a.acquire_us += us(t.acquire_end - t.acquire_start);
  a.prepare_us += us(t.acquire_start - t.prepare_start);
  a.encode_us += us(t.submit_start - t.acquire_end);
  a.submit_us += us(t.present_start - t.submit_start);
  a.present_us += us(t.present_end - t.present_call);
  a.cleanup_poll_us += us(t.cleanup);
  if (t.cleanup != Clock::duration{}) ++a.device_polls;
  a.mesh_draws += pass.mesh_draws;
  a.solid_rect_draws += pass.solid_rect_draws;
  a.rounded_rect_draws += pass.rounded_rect_draws;
  a.image_draws += pass.image_draws;
  a.text_draws += pass.text_draws;
  a.pipeline_changes += pass.pipeline_changes;
  a.scissor_changes += pass.scissor_changes;
  a.bind_group_changes += pass.bind_group_changes;
  a.vertex_buffer_changes += pass.vertex_buffer_changes;
  a.index_buffer_changes += pass.index_buffer_changes;
  const Clock::duration total = Clock::now() - t.render_start;
  if (log::enabled(log::Level::Info) && total >= settings::render_phase_log_threshold()) {
    const auto& config = r.presentation.configuration;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const auto glyph_cache = r.glyph_engine ? r.glyph_engine->raster_cache_stats().entries : 0;
    log::info(kTarget,
              fmt::format("render phases: total={:.2f}ms acquire={:.2f}ms prepare={:.2f}ms encode={:.2f}ms "
                          "submit={:.2f}ms present={:.2f}ms cleanup_poll={:.2f}ms batches={} text_batches={} "
                          "vantrel_glyph_cache={} gpu_glyphs={} present_mode={} frame_latency={} reconfigure={}",
                          ms(total), ms(t.acquire_end - t.acquire_start), ms(t.acquire_start - t.prepare_start),
                          ms(t.submit_start - t.acquire_end), ms(t.present_start - t.submit_start),
                          ms(t.present_end - t.present_call), ms(t.cleanup), r.batches.batches().size(),
                          r.plan.glyphs.empty() ? 0 : 1, glyph_cache, r.glyphs->glyph_count(),
                          gpu::name_of(config.present_mode), config.desired_maximum_frame_latency, suboptimal));
    if (probe)
      log::info(kTarget, fmt::format("render poll probe: pre_prepare={:.2f}ms status={} post_prepare={:.2f}ms "
                                     "status={} post_submit={:.2f}ms status={}",
                                     millis(p.pre_prepare->time), p.pre_prepare->status, millis(p.post_prepare->time),
                                     p.post_prepare->status, millis(p.post_submit->time), p.post_submit->status));
  }
  renderer_activity_report(r, Clock::now());
}

}  // namespace

std::variant<RenderFrameReport, interop::DeviceLossRecord> renderer_render_frame(Renderer& r,
                                                                                  RenderFrameRequest request) {
  const auto& health = r.context.health;
  if (auto loss = health->lost_reason()) return *loss;
  const Clock::time_point start = Clock::now();
  RenderFrameReport report;
  report.queue_wait = start > request.scene.frame_start ? start - request.scene.frame_start : Clock::duration{};
  report.viewport = {request.scene.viewport[0], request.scene.viewport[1], request.scene.scale};
  const bool metrics = settings::metrics_enabled();
  auto finish = [&](FrameOutcome outcome, Clock::time_point render_start, bool renderable) {
    return finish_frame(r, request, report, outcome, render_start, renderable);
  };

  auto generation = [&] { return r.binding_state ? r.binding_state->surface_generation.load() : 0; };
  if (!r.renderable || !r.bound_window || *r.bound_window != request.key.window ||
      generation() != request.key.surface_generation || !(request.scene.viewport[0] > 0.0f) ||
      !(request.scene.viewport[1] > 0.0f))
    return finish(FrameOutcome::Skipped, start, false);

  const std::pair<std::uint64_t, std::uint64_t> sequence_key{request.key.window, request.key.surface_generation};
  if (r.sequence_key != sequence_key) {
    r.sequence = FrameSequence{next_render_id(), 0, std::nullopt, std::nullopt};
    r.sequence_key = sequence_key;
  }

  if (r.reconfigure_pending) {
    configure(r);
    r.reconfigure_pending = false;
  }

  if (!request.replay) {
    apply_request(r, request);
  } else if (r.plan_stale || r.plan.empty()) {
    return finish(FrameOutcome::Skipped, start, true);
  }

  FrameTimes t;
  t.render_start = Clock::now();
  report.sync_time = t.render_start - start;
  if (!request.replay && generation() != request.key.surface_generation)
    return finish(FrameOutcome::Skipped, t.render_start, true);
  if (health->lost_reason()) return finish(FrameOutcome::Lost, t.render_start, true);

  const bool replay = request.replay;
  if (!r.plan_stale && metrics) ++r.activity.reused_frame_plans;
  if (replay && r.plan.empty()) return finish(FrameOutcome::Skipped, t.render_start, true);
  const auto& config = r.presentation.configuration;
  if (config.width == 0 || config.height == 0) return finish(FrameOutcome::Skipped, t.render_start, true);

  const bool new_plan = !(replay || !r.plan_stale);
  const bool probe = new_plan && metrics && settings::render_poll_probe();
  FrameProbes probes;
  if (probe) probes.pre_prepare = poll_probe(r);
  t.prepare_start = Clock::now();
  if (replay || !r.plan_stale) {
    // The plan is reused; shared textures are resolved again in case they moved.
    if (!replay && !r.shared_texture_images.empty())
      r.images->upload(r.shared_texture_images, r.batches.image_epoch(), r.textures.get(), r.context.context_id, nullptr);
  } else {
    build_frame_plan(r, metrics);
    if (probe) probes.post_prepare = poll_probe(r);
  }

  if (!r.surface) return finish(FrameOutcome::Skipped, t.render_start, true);

  const gpu::TextureFormat view_format = gpu::srgb_twin(config.format);
  const std::array<double, 4> clear = clear_colour_for_target(r.clear_colour, gpu::is_srgb(view_format));

  // A frame drawn in part leaves the kept background as it stands: that is
  // drawn within the boxes like the rest.
  const std::optional<BackgroundDecision> background = !request.only_within.empty() && keeps_last_frame(r)
                                                              ? std::nullopt
                                                              : background_cache_prepare(r, r.plan, clear);
  t.acquire_start = Clock::now();
  const gpu::SurfaceTexture acquired = r.surface->acquire();
  t.acquire_end = Clock::now();
  bool suboptimal = false;
  if (const auto failed = acquire_failure(acquired.status, suboptimal)) return finish(*failed, t.render_start, true);

  std::shared_ptr<gpu::Texture> target = acquired.texture;
  const std::optional<Damage> damage = frame_damage(r, acquired, clear, target, request.only_within);

  auto view = r.device->create_view(target, {"qim surface view", view_format});
  gpu::CommandEncoder encoder("qim render encoder");
  const EncodeStats pass =
      frame_encode(r, encoder, view, target, r.plan, clear, background, damage, acquired.texture);
  t.submit_start = Clock::now();
  if (!replay && generation() != request.key.surface_generation) {
    r.surface->discard();  // the window's surface changed while drawing: the encoded work is dropped
    r.damage.invalidate();
    return finish(FrameOutcome::Skipped, t.render_start, true);
  }
  r.device->queue().submit({encoder.finish()});
  if (background && r.background) {
    r.background->valid = true;
    r.background->signature = background->signature;
    r.background->prefix = background->prefix;
    r.background->scene_generation = background->scene_generation;
    r.background->stale = std::move(r.background->stale_encoded);
  }
  if (!replay && generation() != request.key.surface_generation) {
    r.surface->discard();
    r.damage.invalidate();
    return finish(FrameOutcome::Skipped, t.render_start, true);
  }
  t.present_start = Clock::now();
  const bool slow_submit = settings::render_slow_submit_poll() &&
                           t.present_start - t.submit_start >= settings::render_slow_submit_poll_threshold();
  if ((metrics && settings::render_poll_probe()) || slow_submit) probes.post_submit = poll_probe(r);
  t.present_call = Clock::now();
  present_frame(r, damage);
  t.present_end = Clock::now();
  r.items_after_present.reset();
  if (slow_submit) probes.post_present = poll_probe(r);
  if (slow_submit && log::enabled(log::Level::Info)) log_slow_submit(r, t, probes);
  if (r.batches.take_bindings_changed()) r.bindings_changed = true;
  renderer_maybe_reset_glyph_cache(r);
  renderer_make_wanted_pipelines(r);
  t.cleanup = renderer_cleanup_poll(r);
  if (metrics) count_frame_activity(r, t, pass, suboptimal, probe, probes);
  return finish(suboptimal ? FrameOutcome::PresentedSuboptimal : FrameOutcome::Presented, t.render_start, true);
}

}  // namespace qim::vantrel_renderer
