#include "vantrel_renderer/runtime_renderer_render.h"

#include <cmath>

#include <fmt/format.h>

#include "base/log.h"
#include "vantrel_renderer/frame_encode.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_settings.h"

namespace qim::vantrel_renderer {

namespace {
constexpr std::string_view kTarget = "qim::vantrel_renderer::runtime";

std::uint32_t viewport_to_u32(float v) {
  if (!(v > 0.0f)) return 0;
  if (v > 4'294'967'040.0f) return 0xffffffffu;
  return static_cast<std::uint32_t>(v);
}

float srgb_encode(float c) { return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f; }

void configure(Renderer& r) {
  if (r.surface) r.surface->configure(*r.device, r.presentation.configuration);
}

/// Scene sync: the retained batches and transforms follow the request's scene.
void sync_scene(Renderer& r, const PreparedScene& scene) {
  r.clear_colour = scene.clear_colour;
  const bool metrics = settings::metrics_enabled();
  static const TransformOffsetMap kNoOffsets;
  const TransformOffsetMap& offsets = scene.offsets ? *scene.offsets : kNoOffsets;
  if (r.synced && r.synced->scene_generation == scene.scene_generation && r.synced->items == scene.items &&
      r.batch_generation_synced == r.batches.generation()) {
    if (r.synced->transform_sequence != scene.transform_sequence) {
      r.batches.sync_transforms(*r.device, *r.transforms, offsets, r.synced->offsets.get(), false);
      if (metrics) {
        ++r.activity.scene_syncs;
        ++r.activity.translation_only_syncs;
        ++r.activity.direct_transform_syncs;
      }
    }
  } else {
    if (r.synced && r.synced->scene_generation != scene.scene_generation) r.batches.reset();
    static const PreparedItems kNoItems;
    const PreparedItems& items = scene.items ? *scene.items : kNoItems;
    const SceneBatchStats stats = r.batches.build(*r.device, items, r.presentation.configuration.width,
                                                  r.presentation.configuration.height, *r.images, metrics);
    if (!stats.translation_only || stats.image_pages_reset) r.plan_stale = true;
    r.batch_generation_synced = r.batches.generation();
    r.batches.sync_transforms(*r.device, *r.transforms, offsets, nullptr, true);
    if (metrics) {
      ++r.activity.scene_syncs;
      if (stats.translation_only) ++r.activity.translation_only_syncs;
      r.activity.changed_mesh_batches += stats.changed_mesh_batches;
    }
  }
  r.textures = scene.textures;
  r.synced = SyncedScene{scene.items, scene.offsets, scene.scene_generation, scene.transform_sequence};
}
}  // namespace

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
  config.width = width;
  config.height = height;
  configure(r);
  r.batches.bump_generation();
  r.plan_stale = true;
  if (settings::metrics_enabled()) ++r.activity.surface_resizes;
}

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
    const auto now = Clock::now();
    report.render_time = now > render_start ? now - render_start : Clock::duration{};
    r.reconfigure_pending = outcome == FrameOutcome::PresentedSuboptimal || outcome == FrameOutcome::SurfaceOutdated;
    if (renderable) {
      r.last_rendered = request.key;
      if (outcome == FrameOutcome::Presented || outcome == FrameOutcome::PresentedSuboptimal)
        r.last_presented = request.key;
    }
    report.last_rendered = r.last_rendered;
    report.last_presented = r.last_presented;
    report.batches = r.batches.batches().size();
    report.outcome = outcome;
    if (metrics) ++r.activity.render_frames;
    return report;
  };

  if (!r.renderable || !(request.scene.viewport[0] > 0.0f) || !(request.scene.viewport[1] > 0.0f))
    return finish(FrameOutcome::Skipped, start, false);

  if (r.reconfigure_pending) {
    configure(r);
    r.reconfigure_pending = false;
  }

  if (!request.replay) {
    if (request.scene_reset_generation != r.scene_reset_generation) {
      r.batches.reset();
      r.synced.reset();
      r.plan_stale = true;
      r.scene_reset_generation = request.scene_reset_generation;
    }
    r.idle_generation = request.idle_generation;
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
    }
    renderer_resize_surface(r, viewport_to_u32(request.scene.viewport[0]), viewport_to_u32(request.scene.viewport[1]));
    sync_scene(r, request.scene);
  } else if (r.plan_stale || r.plan.empty()) {
    return finish(FrameOutcome::Skipped, start, true);
  }

  const Clock::time_point render_start = Clock::now();
  report.sync_time = render_start - start;
  if (health->lost_reason()) return finish(FrameOutcome::Lost, render_start, true);

  const bool replay = request.replay;
  if (!r.plan_stale && metrics) ++r.activity.reused_frame_plans;
  if (replay && r.plan.empty()) return finish(FrameOutcome::Skipped, render_start, true);
  const auto& config = r.presentation.configuration;
  if (config.width == 0 || config.height == 0) return finish(FrameOutcome::Skipped, render_start, true);

  if (replay || !r.plan_stale) {
    // The plan is reused; shared textures are resolved again in case they moved.
    if (!replay && !r.shared_texture_images.empty())
      r.images->upload(r.shared_texture_images, r.batches.image_epoch(), r.textures.get(), r.context.context_id, nullptr);
  } else {
    r.plan = build_render_plan(r);
    if (metrics) ++r.activity.frame_plans;
  }

  if (!r.surface) return finish(FrameOutcome::Skipped, render_start, true);

  const gpu::TextureFormat view_format = gpu::srgb_twin(config.format);
  const std::array<double, 4> clear = clear_colour_for_target(r.clear_colour, gpu::is_srgb(view_format));

  const gpu::SurfaceTexture acquired = r.surface->acquire();
  bool suboptimal = false;
  switch (acquired.status) {
    case gpu::AcquireStatus::Success: break;
    case gpu::AcquireStatus::Suboptimal: suboptimal = true; break;
    case gpu::AcquireStatus::Timeout:
      log::warn(kTarget, "the request for the surface's current texture timed out");
      return finish(FrameOutcome::Skipped, render_start, true);
    case gpu::AcquireStatus::Occluded:
      log::warn(kTarget, "the request for the surface's current texture reported the surface occluded");
      return finish(FrameOutcome::Skipped, render_start, true);
    case gpu::AcquireStatus::Outdated: return finish(FrameOutcome::SurfaceOutdated, render_start, true);
    case gpu::AcquireStatus::Lost:
    case gpu::AcquireStatus::Validation: return finish(FrameOutcome::Lost, render_start, true);
  }

  auto view = r.device->create_view(acquired.texture, {"qim surface view", view_format});
  gpu::CommandEncoder encoder("qim render encoder");
  encode_frame_pass(r, encoder, view, r.plan, 0, r.plan.steps.size(), clear);
  r.device->queue().submit({encoder.finish()});
  r.surface->present();
  return finish(suboptimal ? FrameOutcome::PresentedSuboptimal : FrameOutcome::Presented, render_start, true);
}

}  // namespace qim::vantrel_renderer
