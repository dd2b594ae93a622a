#pragma once
// The shader modules, layouts and ten render pipelines a renderer keeps for
// its whole life; all exist before the first frame so no frame compiles.

#include <cstddef>
#include <memory>

#include "gpu/gpu.h"

namespace qim::vantrel_renderer {

struct PipelineSet {
  std::shared_ptr<gpu::ShaderModule> square_shader;
  std::shared_ptr<gpu::ShaderModule> image_shader;
  std::shared_ptr<gpu::ShaderModule> rounded_rect_shader;
  std::shared_ptr<gpu::BindGroupLayout> mesh_transform_layout;
  std::shared_ptr<gpu::BindGroupLayout> image_layout;
  std::shared_ptr<gpu::PipelineLayout> pipeline_layout;
  std::shared_ptr<gpu::PipelineLayout> image_pipeline_layout;

  std::shared_ptr<gpu::RenderPipeline> mesh;               // "qim render pipeline"
  std::shared_ptr<gpu::RenderPipeline> image;              // "qim image render pipeline"
  std::shared_ptr<gpu::RenderPipeline> filtered_image;     // "qim filtered image render pipeline"
  std::shared_ptr<gpu::RenderPipeline> alpha_mask;         // "qim alpha mask render pipeline"
  std::shared_ptr<gpu::RenderPipeline> glyph_rgba;         // "qim phased glyph rgba render pipeline"
  std::shared_ptr<gpu::RenderPipeline> glyph_alpha_mask;   // "qim phased glyph alpha mask render pipeline"
  std::shared_ptr<gpu::RenderPipeline> rounded_rect;       // "qim rounded rect render pipeline"
  std::shared_ptr<gpu::RenderPipeline> solid_rect;         // "qim solid rect render pipeline"
  std::shared_ptr<gpu::RenderPipeline> rectangular_solid;  // "qim rectangular solid render pipeline"
  std::shared_ptr<gpu::RenderPipeline> decoration;         // "qim rounded decoration render pipeline"
};

/// The format the pipelines draw into: the surface format, with the plain
/// 8-bit formats replaced by their sRGB twins (drawn through an sRGB view).
gpu::TextureFormat pipeline_target_format(gpu::TextureFormat surface_format);

/// Creates everything in the fixed order; compile or link failures reach the
/// device's uncaptured-error handler, not the caller.
PipelineSet create_pipeline_set(gpu::Device& device, gpu::TextureFormat target_format);

gpu::VertexBufferLayout mesh_vertex_layout();
gpu::VertexBufferLayout image_instance_layout();
gpu::VertexBufferLayout filtered_image_instance_layout();
gpu::VertexBufferLayout glyph_instance_layout();
gpu::VertexBufferLayout rounded_rect_instance_layout();

}  // namespace qim::vantrel_renderer
