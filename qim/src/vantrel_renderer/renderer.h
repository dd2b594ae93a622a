#pragma once
// The per-context renderer record that initialisation assembles and every
// per-frame step works on. Used by one thread at a time.

#include <cstdint>
#include <memory>

#include "gpu/gpu.h"
#include "vantrel_renderer/glyph_atlas.h"
#include "vantrel_renderer/growable_buffer.h"
#include "vantrel_renderer/image_assets.h"
#include "vantrel_renderer/interop/context.h"
#include "vantrel_renderer/pipeline_set.h"
#include "vantrel_renderer/transform_table.h"

namespace qim::vantrel_renderer {

struct Presentation {
  gpu::SurfaceConfiguration configuration;
  gpu::TextureFormat target_format = gpu::TextureFormat::Rgba8UnormSrgb;
  gpu::PresentMode balanced_present_mode = gpu::PresentMode::Fifo;
  std::uint32_t balanced_frame_latency = 1;
  gpu::PresentMode interactive_present_mode = gpu::PresentMode::Fifo;
  std::uint32_t interactive_frame_latency = 1;
};

struct RendererBuffers {
  GrowableBuffer image_instances;
  GrowableBuffer filtered_image_instances;
  GrowableBuffer glyph_instances;
  GrowableBuffer scene_vertices;
  GrowableBuffer scene_indices;
  GrowableBuffer rounded_rect_instances;
};

struct Renderer {
  std::shared_ptr<gpu::Instance> instance;
  std::shared_ptr<gpu::Surface> surface;
  std::shared_ptr<gpu::Device> device;
  Presentation presentation;
  PipelineSet pipelines;
  std::shared_ptr<gpu::Sampler> linear_sampler;
  std::unique_ptr<GlyphAtlases> glyphs;
  std::unique_ptr<TransformTable> transforms;
  RendererBuffers buffers;
  std::unique_ptr<ImageAssets> images;
  interop::RenderContextRecord context;

  Renderer() = default;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  /// Unregisters the context: later device failures are ignored.
  ~Renderer();
};

struct RendererInitInput {
  std::shared_ptr<gpu::Instance> instance;
  std::shared_ptr<gpu::Surface> surface;
  std::shared_ptr<gpu::Device> device;
  gpu::SurfaceConfiguration configuration;
  gpu::PresentMode interactive_present_mode = gpu::PresentMode::Fifo;
  interop::RenderContextRecord context;
};

/// Creates every long-lived GPU object. Fails with the recorded reason when
/// the device is lost before or during initialisation; then nothing survives.
Result<std::unique_ptr<Renderer>> runtime_renderer_init(RendererInitInput input);

}  // namespace qim::vantrel_renderer
