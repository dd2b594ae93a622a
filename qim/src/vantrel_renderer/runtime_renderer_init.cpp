/*
 * Builds a Renderer from a prepared device, surface and context, and undoes the context's
 * registration when the renderer goes. Initialisation moves the instance, surface and device in
 * first, then makes the pipeline layouts, which the glyph atlases, transform table and image
 * assets are built from. The context moves in near the end, and from then on the destructor
 * unregisters it. Device loss is checked both before any of this work and after it, so a loss
 * during set-up is returned as an error instead of a renderer.
 */
#include "vantrel_renderer/renderer.h"

#include <fmt/format.h>

#include "base/log.h"
#include "vantrelGlyph/glyph_engine.h"
#include "vantrel_renderer/gpu_records.h"
#include "vantrel_renderer/runtime_renderer_settings.h"

namespace qim::vantrel_renderer {

namespace {
constexpr std::string_view kTarget = "qim::vantrel_renderer::runtime";

// Needs both metrics and the Info level; otherwise it returns before reading the limits or
// formatting the line.
void log_cache_config() {
  if (!settings::metrics_enabled() || !log::enabled(log::Level::Info)) return;
  log::info(kTarget,
            fmt::format("renderer cache config: text_soft_limit={} text_retention_epochs={} "
                        "text_layout_quantum_physical={:.2f} gpu_image_soft_limit={} gpu_image_retention_epochs={} "
                        "gpu_glyph_soft_limit={} gpu_glyph_retention_epochs={} resource_cleanup_poll={} drain_polls={}",
                        settings::text_layout_cache_soft_limit(), settings::text_layout_cache_retention_epochs(),
                        settings::text_layout_cache_quantum_physical(), settings::gpu_image_cache_soft_limit(),
                        settings::gpu_image_cache_retention_epochs(), settings::gpu_glyph_cache_soft_limit(),
                        settings::gpu_glyph_cache_retention_epochs(),
                        settings::render_resource_cleanup_poll() ? "true" : "false",
                        settings::render_resource_drain_polls()));
}
}  // namespace

// Loads the built-in fonts only if no engine is held yet. After a normal initialisation the engine
// is already there, so this just returns it.
vantrel_glyph::GlyphEngine& Renderer::engine() {
  if (!glyph_engine) glyph_engine = vantrel_glyph::font_registry_load_builtin();
  return *glyph_engine;
}

Renderer::Renderer() = default;

Renderer::~Renderer() {
  if (context.device) interop::render_context_unregister(context);  // only a registered context
}

Result<std::unique_ptr<Renderer>> runtime_renderer_init(RendererInitInput input) {
  // Held as its own pointer because input.context is moved from further down, while the last loss
  // check still needs the health record.
  const std::shared_ptr<interop::DeviceHealth> health = input.context.health;
  if (auto loss = health->lost_reason()) return fail(loss->message);

  auto r = std::make_unique<Renderer>();
  r->instance = std::move(input.instance);
  r->surface = std::move(input.surface);
  r->device = std::move(input.device);
  // Taken through r->device, since input.device has just been moved from.
  gpu::Device& device = *r->device;

  Presentation& p = r->presentation;
  p.configuration = input.configuration;
  p.target_format = pipeline_target_format(input.configuration.format);
  // The balanced values are kept apart from the configuration because an interactive frame
  // overwrites the configuration's mode and latency; leaving interactive mode restores them from
  // here.
  p.balanced_present_mode = input.configuration.present_mode;
  p.balanced_frame_latency = input.configuration.desired_maximum_frame_latency;
  p.interactive_present_mode = input.interactive_present_mode;
  p.interactive_frame_latency = 1;

  // Fonts are parsed here, once, so the first frame that shows text does not pay for it.
  r->glyph_engine = vantrel_glyph::font_registry_load_builtin();
  // Each pipeline is made when a frame first draws with it. The programs
  // of a first frame and the atlases' first pages were made by the device
  // prepared ahead of the window (ProgramWarmUp), and the other programs
  // follow after that frame: this device takes them over.
  r->pipelines = create_pipeline_layouts(device, p.target_format);
  // One sampler serves both the glyph atlases and the image assets, so it must exist before
  // either.
  r->linear_sampler = device.create_sampler(linear_image_sampler());
  r->glyphs = std::make_unique<GlyphAtlases>(r->device, r->pipelines.image_layout, r->linear_sampler);
  r->transforms = std::make_unique<TransformTable>(device, r->pipelines.mesh_transform_layout);

  const std::uint32_t vertex = gpu::usage::kVertex | gpu::usage::kCopyDst;
  r->buffers.image_instances = GrowableBuffer(device, "qim image instances", sizeof(ImageInstance), vertex);
  r->buffers.filtered_image_instances =
      GrowableBuffer(device, "qim filtered image instances", sizeof(FilteredImageInstance), vertex);
  r->buffers.glyph_instances = GrowableBuffer(device, "qim phased glyph instances", sizeof(GlyphInstance), vertex);
  r->buffers.scene_vertices = GrowableBuffer(device, "qim scene vertices", sizeof(SceneVertex), vertex);
  // The element size is 2 bytes an index, where the vertex buffers pass the size of their record.
  r->buffers.scene_indices =
      GrowableBuffer(device, "qim scene indices", 2, gpu::usage::kIndex | gpu::usage::kCopyDst, true);
  r->buffers.rounded_rect_instances =
      GrowableBuffer(device, "qim rounded rect instances", sizeof(RoundedRectInstance), vertex);

  r->images = std::make_unique<ImageAssets>(r->device, r->pipelines.image_layout, r->linear_sampler);
  // Must come before the final loss check: a failure there destroys the renderer, whose destructor
  // unregisters only a context it holds.
  r->context = std::move(input.context);

  log_cache_config();

  if (auto loss = health->lost_reason()) return fail(loss->message);  // the renderer is torn down on return
  interop::device_lost_notify(r->context.context_id, true);
  return r;
}

}  // namespace qim::vantrel_renderer
