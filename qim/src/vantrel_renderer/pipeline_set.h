#pragma once
// The shader modules, layouts and twelve render pipelines a renderer keeps
// for its whole life. A pipeline's program is made when a frame first draws
// with it: a start compiles only what its first frame draws, and the
// start-up's warm-up (ProgramWarmUp) prepares those ahead and the rest after
// that frame. The two square pipelines are never made inside a frame: a
// frame draws through the general one (alpha mask, mesh) until they exist.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "gpu/gpu.h"

namespace qim::vantrel_renderer {

/// The twelve pipelines, numbered as frame encoding numbers them.
enum class PipelineKind : std::uint8_t {
  Mesh,
  SolidRect,
  RectangularSolid,
  RoundedRect,
  Decoration,
  Image,
  FilteredImage,
  AlphaMask,
  GlyphRgba,
  GlyphAlphaMask,
  SquareAlphaMask,  // AlphaMask where no instance, clip or viewport rounds a corner
  SquareMesh,       // Mesh where no clip or viewport rounds a corner
};
inline constexpr std::size_t kPipelineKinds = 12;

/// What a page of plain widgets draws its first frame with (boxes, text and
/// pictures): the programs the warm-up makes before that frame.
inline constexpr std::array<PipelineKind, 4> kFirstFramePipelines{
    PipelineKind::RectangularSolid, PipelineKind::Decoration, PipelineKind::Image, PipelineKind::GlyphAlphaMask};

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
  std::shared_ptr<gpu::RenderPipeline> square_alpha_mask;  // "qim square alpha mask render pipeline"
  std::shared_ptr<gpu::RenderPipeline> square_mesh;        // "qim square mesh render pipeline"

  gpu::TextureFormat target_format = gpu::TextureFormat::Rgba8UnormSrgb;
  std::shared_ptr<gpu::RenderPipeline>& slot(PipelineKind kind);
};

/// The format the pipelines draw into: the surface format, with the plain
/// 8-bit formats replaced by their sRGB twins (drawn through an sRGB view).
gpu::TextureFormat pipeline_target_format(gpu::TextureFormat surface_format);

/// The sampler the image and glyph pipelines draw their textures with.
gpu::SamplerDescriptor linear_image_sampler();

/// Draws once with each of `kinds` into a small target of the set's format,
/// with textures of the atlases' formats bound, and nothing covered: a
/// driver that compiles code for each drawing state (a software renderer)
/// does so then instead of in the frame that first draws with them.
void rehearse_draws(PipelineSet& set, gpu::Device& device, std::span<const PipelineKind> kinds);

/// The shader modules and layouts, without a pipeline yet.
PipelineSet create_pipeline_layouts(gpu::Device& device, gpu::TextureFormat target_format);

/// `kind`'s pipeline of `set`, made on `device` (set's) if it was not yet;
/// compile or link failures reach the device's uncaptured-error handler.
const std::shared_ptr<gpu::RenderPipeline>& pipeline_of(PipelineSet& set, gpu::Device& device, PipelineKind kind);

/// Creates everything in the fixed order; compile or link failures reach the
/// device's uncaptured-error handler, not the caller.
PipelineSet create_pipeline_set(gpu::Device& device, gpu::TextureFormat target_format);

gpu::VertexBufferLayout mesh_vertex_layout();
gpu::VertexBufferLayout image_instance_layout();
gpu::VertexBufferLayout filtered_image_instance_layout();
gpu::VertexBufferLayout glyph_instance_layout();
gpu::VertexBufferLayout rounded_rect_instance_layout();

}  // namespace qim::vantrel_renderer
