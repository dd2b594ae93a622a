/*
 * Builds the shader modules, layouts and pipelines for one target format, and makes each pipeline
 * on first request. create_pipeline_layouts fills a PipelineSet without pipelines; pipeline_of
 * then finds the kind's slot and creates into it, so later calls return the same object.
 * rehearse_draws goes through pipeline_of and issues one draw per kind, while create_pipeline_set
 * makes the twelve at once. The vertex layout functions spell out locations and byte offsets by
 * hand, so they must change together with the record structs and the shader inputs.
 */
#include "vantrel_renderer/pipeline_set.h"

#include <array>
#include <vector>

#include "vantrel_renderer/gpu_records.h"
#include "vantrel_renderer/shaders/shader_sources.h"

namespace qim::vantrel_renderer {

using gpu::StepMode;
using gpu::VertexAttribute;
using gpu::VertexFormat;

gpu::TextureFormat pipeline_target_format(gpu::TextureFormat surface_format) {
  return gpu::srgb_twin(surface_format);
}

namespace {
// Adds locations 0 to 8, which fill bytes 0 to 95; a caller therefore continues at location 9 and
// offset 96.
void add_image_common(gpu::VertexBufferLayout& l) {
  // Locations 0, 1, 2 and 3 land at offsets 0, 8, 16 and 24, which is why the next attribute
  // starts at 32.
  for (std::uint32_t i = 0; i < 4; ++i) l.attributes.push_back({i, VertexFormat::Float32x2, 8 * i});
  l.attributes.push_back({4, VertexFormat::Float32x2, 32});
  l.attributes.push_back({5, VertexFormat::Float32x2, 40});
  l.attributes.push_back({6, VertexFormat::Float32x4, 48});
  l.attributes.push_back({7, VertexFormat::Float32x4, 64});
  l.attributes.push_back({8, VertexFormat::Float32x4, 80});
}
}  // namespace

// The attributes follow each other without gaps: two floats take 8 bytes, then three groups of
// four floats take 16 each, ending at byte 56. The stride follows SceneVertex by itself, but the
// offsets do not.
gpu::VertexBufferLayout mesh_vertex_layout() {
  return {sizeof(SceneVertex),
          StepMode::Vertex,
          {{0, VertexFormat::Float32x2, 0},
           {1, VertexFormat::Float32x4, 8},
           {2, VertexFormat::Float32x4, 24},
           {3, VertexFormat::Float32x4, 40}}};
}

gpu::VertexBufferLayout image_instance_layout() {
  gpu::VertexBufferLayout l{sizeof(ImageInstance), StepMode::Instance, {}};
  add_image_common(l);
  l.attributes.push_back({9, VertexFormat::Float32x4, 96});
  l.attributes.push_back({10, VertexFormat::Float32x4, 112});
  return l;
}

gpu::VertexBufferLayout filtered_image_instance_layout() {
  gpu::VertexBufferLayout l{sizeof(FilteredImageInstance), StepMode::Instance, {}};
  add_image_common(l);
  // The last round gives location 15 at offset 192, so locations 0 to 15 are taken and the
  // attributes end at byte 208.
  for (std::uint32_t i = 0; i < 7; ++i) l.attributes.push_back({9 + i, VertexFormat::Float32x4, 96 + 16 * i});
  return l;
}

gpu::VertexBufferLayout glyph_instance_layout() {
  // Starts from the image layout, so a change to that one moves glyphs too. The stride has to be
  // replaced because it is still that of ImageInstance, and the second glyph would be read from
  // the wrong byte. The two added attributes extend the record from byte 128 to 160.
  gpu::VertexBufferLayout l = image_instance_layout();
  l.stride = sizeof(GlyphInstance);
  l.attributes.push_back({11, VertexFormat::Float32x4, 128});
  l.attributes.push_back({12, VertexFormat::Float32x4, 144});
  return l;
}

gpu::VertexBufferLayout rounded_rect_instance_layout() {
  gpu::VertexBufferLayout l{sizeof(RoundedRectInstance), StepMode::Instance, {}};
  // Twelve groups of 16 bytes: the last is location 11 at offset 176, ending at byte 192.
  for (std::uint32_t i = 0; i < 12; ++i) l.attributes.push_back({i, VertexFormat::Float32x4, 16 * i});
  return l;
}

// Returns a reference to the member itself, so that a caller can fill the slot or reset it.
std::shared_ptr<gpu::RenderPipeline>& PipelineSet::slot(PipelineKind kind) {
  switch (kind) {
    case PipelineKind::Mesh: return mesh;
    case PipelineKind::SolidRect: return solid_rect;
    case PipelineKind::RectangularSolid: return rectangular_solid;
    case PipelineKind::RoundedRect: return rounded_rect;
    case PipelineKind::Decoration: return decoration;
    case PipelineKind::Image: return image;
    case PipelineKind::FilteredImage: return filtered_image;
    case PipelineKind::AlphaMask: return alpha_mask;
    case PipelineKind::GlyphRgba: return glyph_rgba;
    case PipelineKind::GlyphAlphaMask: return glyph_alpha_mask;
    case PipelineKind::SquareAlphaMask: return square_alpha_mask;
    case PipelineKind::SquareMesh: return square_mesh;
  }
  // Reached only with a value outside the enum, since each enumerator returns above.
  return mesh;
}

PipelineSet create_pipeline_layouts(gpu::Device& device, gpu::TextureFormat target_format) {
  const bool srgb = gpu::is_srgb(target_format);
  PipelineSet s;
  // pipeline_of reads this later, so it has to stay the format that the shader sources below were
  // chosen for.
  s.target_format = target_format;
  s.square_shader = device.create_shader_module({"qim square shader",
                                                 shader_source_for_target(square_shader_source(), srgb),
                                                 {{0, 0, "MeshTransform"}}});
  // The uniform has a dynamic offset, so binding a group of this layout passes an offset too, as
  // the trailing 0 in rehearse_draws does.
  s.mesh_transform_layout = device.create_bind_group_layout(
      {"qim mesh transform bind group layout",
       {{0, gpu::BindingType::UniformBufferDynamic, sizeof(MeshTransform)}}});
  s.pipeline_layout = device.create_pipeline_layout({"qim pipeline layout", {s.mesh_transform_layout}});
  // Here the transform sits in group 1, because group 0 holds the texture and sampler. The order
  // of layouts in image_pipeline_layout and the group numbers at the draws must agree with this.
  s.image_shader = device.create_shader_module(
      {"qim image shader", shader_source_for_target(image_shader_source(), srgb),
       {{0, 0, "image_texture"}, {1, 0, "MeshTransform"}}});
  s.rounded_rect_shader = device.create_shader_module({"qim rounded rect shader",
                                                       shader_source_for_target(rounded_rect_shader_source(), srgb),
                                                       {{0, 0, "MeshTransform"}}});
  s.image_layout = device.create_bind_group_layout(
      {"qim image bind group layout",
       {{0, gpu::BindingType::Texture2DFloat, 0}, {1, gpu::BindingType::FilteringSampler, 0}}});
  s.image_pipeline_layout =
      device.create_pipeline_layout({"qim image pipeline layout", {s.image_layout, s.mesh_transform_layout}});
  return s;
}

// The reference points into the set and lives no longer than it does. A slot that was reset is
// made anew on the next call. Nothing here locks, so threads must not share a set without their
// own synchronisation; the warm-up gives each thread its own.
const std::shared_ptr<gpu::RenderPipeline>& pipeline_of(PipelineSet& s, gpu::Device& device, PipelineKind kind) {
  std::shared_ptr<gpu::RenderPipeline>& slot = s.slot(kind);
  if (slot) return slot;
  using gpu::BlendMode;
  using gpu::Topology;
  // Writes through the captured slot reference and takes the format from the set, so the pipelines
  // of one set fit the same render target format.
  auto make = [&](const char* label, const std::shared_ptr<gpu::PipelineLayout>& layout,
                  const std::shared_ptr<gpu::ShaderModule>& shader, const char* vs, const char* fs,
                  gpu::VertexBufferLayout vertices, Topology topology, BlendMode blend) {
    slot = device.create_render_pipeline(
        {label, layout, shader, vs, fs, std::move(vertices), topology, blend, s.target_format});
  };
  // The two mesh kinds blend straight alpha and the others premultiplied, so a fragment entry must
  // output the matching form: half-transparent red is (1, 0, 0, 0.5) straight but (0.5, 0, 0, 0.5)
  // premultiplied.
  switch (kind) {
    case PipelineKind::Mesh:
      make("qim render pipeline", s.pipeline_layout, s.square_shader, "vs_main", "fs_main", mesh_vertex_layout(),
           Topology::TriangleList, BlendMode::StraightAlpha);
      break;
    // Differs from Mesh only in label and fragment entry. With the same vertex layout and bind
    // groups, either can draw the same buffers.
    case PipelineKind::SquareMesh:
      make("qim square mesh render pipeline", s.pipeline_layout, s.square_shader, "vs_main", "fs_square_main",
           mesh_vertex_layout(), Topology::TriangleList, BlendMode::StraightAlpha);
      break;
    case PipelineKind::Image:
      make("qim image render pipeline", s.image_pipeline_layout, s.image_shader, "vs_main", "fs_rgba",
           image_instance_layout(), Topology::TriangleList, BlendMode::Premultiplied);
      break;
    case PipelineKind::FilteredImage:
      make("qim filtered image render pipeline", s.image_pipeline_layout, s.image_shader, "vs_filtered_main",
           "fs_rgba_filtered", filtered_image_instance_layout(), Topology::TriangleList, BlendMode::Premultiplied);
      break;
    case PipelineKind::AlphaMask:
      make("qim alpha mask render pipeline", s.image_pipeline_layout, s.image_shader, "vs_main", "fs_alpha_mask",
           image_instance_layout(), Topology::TriangleList, BlendMode::Premultiplied);
      break;
    // Shares its vertex entry, instance layout and blending with AlphaMask, so the same instances
    // suit both.
    case PipelineKind::SquareAlphaMask:
      make("qim square alpha mask render pipeline", s.image_pipeline_layout, s.image_shader, "vs_main",
           "fs_square_alpha_mask", image_instance_layout(), Topology::TriangleList, BlendMode::Premultiplied);
      break;
    case PipelineKind::GlyphRgba:
      make("qim phased glyph rgba render pipeline", s.image_pipeline_layout, s.image_shader, "vs_glyph_main",
           "fs_glyph_rgba", glyph_instance_layout(), Topology::TriangleList, BlendMode::Premultiplied);
      break;
    case PipelineKind::GlyphAlphaMask:
      make("qim phased glyph alpha mask render pipeline", s.image_pipeline_layout, s.image_shader, "vs_glyph_main",
           "fs_glyph_alpha_mask", glyph_instance_layout(), Topology::TriangleList, BlendMode::Premultiplied);
      break;
    // The rectangle kinds have only per-instance attributes and draw a strip, so four vertices
    // make the two triangles of a quad, where the image kinds' triangle list needs six.
    case PipelineKind::RoundedRect:
      make("qim rounded rect render pipeline", s.pipeline_layout, s.rounded_rect_shader, "vs_main", "fs_main",
           rounded_rect_instance_layout(), Topology::TriangleStrip, BlendMode::Premultiplied);
      break;
    case PipelineKind::SolidRect:
      make("qim solid rect render pipeline", s.pipeline_layout, s.rounded_rect_shader, "vs_solid", "fs_solid",
           rounded_rect_instance_layout(), Topology::TriangleStrip, BlendMode::Premultiplied);
      break;
    case PipelineKind::RectangularSolid:
      make("qim rectangular solid render pipeline", s.pipeline_layout, s.rounded_rect_shader, "vs_solid",
           "fs_rectangular_solid", rounded_rect_instance_layout(), Topology::TriangleStrip, BlendMode::Premultiplied);
      break;
    case PipelineKind::Decoration:
      make("qim rounded decoration render pipeline", s.pipeline_layout, s.rounded_rect_shader, "vs_decoration",
           "fs_decoration", rounded_rect_instance_layout(), Topology::TriangleStrip, BlendMode::Premultiplied);
      break;
  }
  return slot;
}

// Clamping keeps linear filtering at one border of a texture from mixing in texels of the opposite
// border.
gpu::SamplerDescriptor linear_image_sampler() {
  return {"qim linear image sampler", gpu::AddressMode::ClampToEdge, gpu::FilterMode::Linear, gpu::FilterMode::Linear,
          gpu::FilterMode::Linear, 0.0f, 32.0f, 1};
}

// Needs a set whose layouts exist already, since the bind groups are made from them; a missing
// pipeline is created on the way.
void rehearse_draws(PipelineSet& s, gpu::Device& device, std::span<const PipelineKind> kinds) {
  // A frame target as the surface's (sRGB writes and blending included), the
  // glyph page's single channel and the image page's sRGB texels: the state
  // a frame draws each pipeline with. Zeroed instances cover no pixel.
  const auto target = device.create_texture({"qim rehearsal target", {8, 8}, s.target_format,
                                             gpu::usage::kRenderAttachment | gpu::usage::kTextureBinding, {}});
  const auto sampler = device.create_sampler(linear_image_sampler());
  // One zeroed block feeds the textures, the transform, the instances and the indices, so its size
  // must cover the largest of these uses.
  const std::vector<std::uint8_t> zeros(sizeof(FilteredImageInstance) * 4, 0);
  // The upload passes 64 bytes, which is 4 by 4 texels at 4 bytes. A one-byte format needs just 16
  // of them, with rows of 4 bytes instead of 16.
  auto texture_group = [&](gpu::TextureFormat format) {
    const auto texture = device.create_texture(
        {"qim rehearsal texture", {4, 4}, format, gpu::usage::kCopyDst | gpu::usage::kTextureBinding, {}});
    // Cleared, as a texture of this make taken over later may be expected to be.
    device.queue().write_texture(*texture, {0, 0}, {4, 4}, std::span(zeros).first(64), 4 * gpu::bytes_per_pixel(format));
    return device.create_bind_group({"qim rehearsal texture bind group",
                                     s.image_layout,
                                     {{0, nullptr, 0, 0, device.create_view(texture, {})},
                                      {1, nullptr, 0, 0, nullptr, sampler}}});
  };
  const auto glyphs = texture_group(gpu::TextureFormat::R8Unorm);
  const auto images = texture_group(gpu::TextureFormat::Rgba8UnormSrgb);
  const auto transform_buffer = device.create_buffer(
      {"qim rehearsal transform", sizeof(MeshTransform), gpu::usage::kUniform | gpu::usage::kCopyDst, false});
  const auto transform = device.create_bind_group({"qim rehearsal transform bind group",
                                                   s.mesh_transform_layout,
                                                   {{0, transform_buffer, 0, sizeof(MeshTransform)}}});
  // The mesh kinds bind this buffer as their index buffer as well, hence the index usage beside
  // the vertex one.
  const auto instances = device.create_buffer(
      {"qim rehearsal instances", zeros.size(), gpu::usage::kVertex | gpu::usage::kIndex | gpu::usage::kCopyDst, false});
  device.queue().write_buffer(*instances, 0, zeros);
  device.queue().write_buffer(*transform_buffer, 0, std::span(zeros).first(sizeof(MeshTransform)));

  gpu::CommandEncoder encoder("qim rehearsal");
  {
    // The enclosing block destroys the pass before finish is called on its encoder.
    auto pass = encoder.begin_render_pass(
        {"qim rehearsal pass", device.create_view(target, {}), std::array<double, 4>{0, 0, 0, 0}});
    pass.set_scissor(0, 0, 8, 8);
    for (PipelineKind kind : kinds) {
      pass.set_pipeline(pipeline_of(s, device, kind));
      pass.set_vertex_buffer(instances);
      switch (kind) {
        // The three indices read as 0, so the triangle's corners coincide and it has no area.
        case PipelineKind::Mesh: case PipelineKind::SquareMesh:
          pass.set_bind_group(0, transform, 0);
          pass.set_index_buffer(instances);
          pass.draw_indexed(3, 1);
          break;
        case PipelineKind::SolidRect: case PipelineKind::RectangularSolid: case PipelineKind::RoundedRect:
        case PipelineKind::Decoration:
          pass.set_bind_group(0, transform, 0);
          pass.draw(4, 1, 0, 0);
          break;
        case PipelineKind::Image: case PipelineKind::FilteredImage: case PipelineKind::AlphaMask:
        case PipelineKind::SquareAlphaMask:
          pass.set_bind_group(0, images);
          pass.set_bind_group(1, transform, 0);
          pass.draw(6, 1, 0, 0);
          break;
        // Takes the four-channel texture although it shares the glyph instance layout with
        // GlyphAlphaMask, which binds the single-channel one.
        case PipelineKind::GlyphRgba:
          pass.set_bind_group(0, images);
          pass.set_bind_group(1, transform, 0);
          pass.draw(6, 1, 0, 0);
          break;
        case PipelineKind::GlyphAlphaMask:
          pass.set_bind_group(0, glyphs);
          pass.set_bind_group(1, transform, 0);
          pass.draw(6, 1, 0, 0);
          break;
      }
    }
  }
  device.queue().submit({encoder.finish()});
}

PipelineSet create_pipeline_set(gpu::Device& device, gpu::TextureFormat target_format) {
  PipelineSet s = create_pipeline_layouts(device, target_format);
  // The list is written by hand: a new kind left out of it would still be created by pipeline_of,
  // but only when first requested.
  for (PipelineKind kind : {PipelineKind::Mesh, PipelineKind::Image, PipelineKind::FilteredImage, PipelineKind::AlphaMask,
                            PipelineKind::GlyphRgba, PipelineKind::GlyphAlphaMask, PipelineKind::RoundedRect,
                            PipelineKind::SolidRect, PipelineKind::RectangularSolid, PipelineKind::Decoration,
                            PipelineKind::SquareAlphaMask, PipelineKind::SquareMesh})
    pipeline_of(s, device, kind);
  return s;
}

}  // namespace qim::vantrel_renderer
