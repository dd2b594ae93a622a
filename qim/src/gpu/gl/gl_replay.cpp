// Command replay: a recorded command buffer's passes, draws and copies on
// the device's context.

#include <algorithm>
#include <variant>

#include "gpu/gl/gl_device.h"

namespace qim::gpu::gl {

namespace {

struct PassState {
  GlTexture* target = nullptr;
  GlPipeline* pipeline = nullptr;
  std::shared_ptr<Buffer> vertex_buffer;
  std::uint64_t vertex_offset = 0;
  std::shared_ptr<Buffer> index_buffer;
  std::uint64_t index_offset = 0;
  PixelArea area;  // the whole target unless the pass is limited
};

/// `a` limited to `bounds`; empty (zero-sized) when they do not meet.
PixelArea intersect(const PixelArea& a, const PixelArea& bounds) {
  const std::uint64_t x0 = std::max(a.x, bounds.x), y0 = std::max(a.y, bounds.y);
  const std::uint64_t x1 = std::min(std::uint64_t{a.x} + a.width, std::uint64_t{bounds.x} + bounds.width);
  const std::uint64_t y1 = std::min(std::uint64_t{a.y} + a.height, std::uint64_t{bounds.y} + bounds.height);
  if (x1 <= x0 || y1 <= y0) return {static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y0), 0, 0};
  return {static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y0), static_cast<std::uint32_t>(x1 - x0),
          static_cast<std::uint32_t>(y1 - y0)};
}

void scissor_to(const GlTexture& target, const PixelArea& a) {
  glScissor(static_cast<GLint>(a.x), target.memory_y(a.y, a.height), static_cast<GLsizei>(a.width),
            static_cast<GLsizei>(a.height));
}

GLenum topology_of(const GlPipeline& p) {
  return p.descriptor().topology == Topology::TriangleStrip ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
}

/// Whether elements [first, first + count) of `stride` bytes after `offset` lie inside `buffer`.
/// GL does not bound-check attribute fetches, so a draw past the end must never reach it.
bool elements_fit(const Buffer& buffer, std::uint64_t offset, std::uint64_t first, std::uint64_t count,
                  std::uint64_t stride) {
  if (count == 0 || stride == 0) return true;
  const std::uint64_t size = buffer.descriptor().size;
  if (offset > size) return false;
  return first + count <= (size - offset) / stride;
}

/// Whether a draw of these vertices and instances reads only inside the bound vertex buffer.
bool draw_fits(const PassState& s, std::uint64_t first_vertex, std::uint64_t vertex_count,
               std::uint64_t first_instance, std::uint64_t instance_count) {
  if (!s.pipeline || !s.vertex_buffer) return true;  // nothing is drawn then anyway
  const VertexBufferLayout& layout = s.pipeline->descriptor().vertex_buffer;
  if (layout.step == StepMode::Instance)
    return elements_fit(*s.vertex_buffer, s.vertex_offset, first_instance, instance_count, layout.stride);
  return elements_fit(*s.vertex_buffer, s.vertex_offset, first_vertex, vertex_count, layout.stride);
}

/// Points the pipeline's attributes at the bound vertex buffer. GL 3.3 has no
/// base instance, so the first instance moves the attribute offsets instead.
bool bind_vertices(PassState& s, std::uint32_t first_instance) {
  if (!s.pipeline || !s.pipeline->program || !s.vertex_buffer) return false;
  const VertexBufferLayout& layout = s.pipeline->descriptor().vertex_buffer;
  glUseProgram(s.pipeline->program);
  glBindVertexArray(s.pipeline->vertex_array);
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GlBuffer&>(*s.vertex_buffer).name);
  std::uint64_t base = s.vertex_offset;
  if (layout.step == StepMode::Instance) base += std::uint64_t{first_instance} * layout.stride;
  for (const VertexAttribute& a : layout.attributes) {
    glEnableVertexAttribArray(a.location);
    glVertexAttribPointer(a.location, a.format == VertexFormat::Float32x2 ? 2 : 4, GL_FLOAT, GL_FALSE,
                          static_cast<GLsizei>(layout.stride),
                          reinterpret_cast<const void*>(static_cast<std::uintptr_t>(base + a.offset)));
    glVertexAttribDivisor(a.location, layout.step == StepMode::Instance ? 1 : 0);
  }
  return true;
}

void apply_bind_group(std::uint32_t index, const BindGroup& group, std::optional<std::uint32_t> dynamic_offset) {
  std::vector<GLuint> units;
  const auto& layout_entries = group.descriptor().layout->descriptor().entries;
  for (const BindGroupEntry& e : group.descriptor().entries) {
    GLuint slot = slot_of(index, e.binding);
    if (e.buffer) {
      bool dynamic = std::any_of(layout_entries.begin(), layout_entries.end(), [&](const BindGroupLayoutEntry& l) {
        return l.binding == e.binding && l.type == BindingType::UniformBufferDynamic;
      });
      std::uint64_t offset = e.offset + (dynamic ? dynamic_offset.value_or(0) : 0);
      std::uint64_t size = e.size ? e.size : e.buffer->descriptor().size - e.offset;
      glBindBufferRange(GL_UNIFORM_BUFFER, slot, static_cast<GlBuffer&>(*e.buffer).name,
                        static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size));
    } else if (e.view) {
      glActiveTexture(GL_TEXTURE0 + slot);
      glBindTexture(GL_TEXTURE_2D, static_cast<GlTexture&>(*e.view->texture()).name);
      units.push_back(slot);
    }
  }
  // GL pairs samplers with texture units: the group's sampler serves its textures.
  for (const BindGroupEntry& e : group.descriptor().entries)
    if (e.sampler)
      for (GLuint unit : units) glBindSampler(unit, static_cast<GlSampler&>(*e.sampler).name);
}

void copy_texture(const Context& ctx, const CopyTextureToTexture& c) {
  auto& src = static_cast<GlTexture&>(*c.source);
  auto& dst = static_cast<GlTexture&>(*c.destination);
  GLint sy0 = src.memory_y(c.source_origin.y, c.size.height);
  GLint dy0 = dst.memory_y(c.destination_origin.y, c.size.height);
  GLint h = static_cast<GLint>(c.size.height), w = static_cast<GLint>(c.size.width);
  GLint sx = static_cast<GLint>(c.source_origin.x), dx = static_cast<GLint>(c.destination_origin.x);
  // Rows in the same order and texels of one format: a plain texel copy,
  // which software rasterisers do as a memory copy where a blit would sample
  // every pixel through a shader. Overlapping areas of one texture are left
  // to the blit, whose result is as undefined but which callers avoid anyway.
  const bool overlapping = &src == &dst && std::abs(sx - dx) < w && std::abs(sy0 - dy0) < h;
  if (ctx.copy_image && src.bottom_up == dst.bottom_up && src.descriptor().format == dst.descriptor().format &&
      !overlapping) {
    ctx.copy_image(src.name, GL_TEXTURE_2D, 0, sx, sy0, 0, dst.name, GL_TEXTURE_2D, 0, dx, dy0, 0, w, h, 1);
    return;
  }
  // Creating a framebuffer binds it to both slots, so create both before binding.
  const GLuint read = src.ensure_framebuffer();
  const GLuint draw = dst.ensure_framebuffer();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_FRAMEBUFFER_SRGB);  // a copy moves the bytes as they are
  if (src.bottom_up == dst.bottom_up)
    glBlitFramebuffer(sx, sy0, sx + w, sy0 + h, dx, dy0, dx + w, dy0 + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  else
    glBlitFramebuffer(sx, sy0, sx + w, sy0 + h, dx, dy0 + h, dx + w, dy0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

void GlDevice::execute(const CommandBuffer& cb) {
  PassState s;
  for (const Command& cmd : cb.commands) {
    std::visit(
        [&](const auto& c) {
          using C = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<C, BeginRenderPass>) {
            s = PassState{};
            s.target = static_cast<GlTexture*>(c.target->texture().get());
            const Extent size = s.target->descriptor().size;
            glBindFramebuffer(GL_FRAMEBUFFER, s.target->ensure_framebuffer());
            glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
            if (is_srgb(c.target->format())) glEnable(GL_FRAMEBUFFER_SRGB);
            else glDisable(GL_FRAMEBUFFER_SRGB);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            const PixelArea whole{0, 0, size.width, size.height};
            s.area = c.area ? intersect(*c.area, whole) : whole;
            glEnable(GL_SCISSOR_TEST);
            scissor_to(*s.target, s.area);
            if (c.clear) {
              glClearColor(static_cast<float>((*c.clear)[0]), static_cast<float>((*c.clear)[1]),
                           static_cast<float>((*c.clear)[2]), static_cast<float>((*c.clear)[3]));
              glClear(GL_COLOR_BUFFER_BIT);
            }
            glEnable(GL_BLEND);
          } else if constexpr (std::is_same_v<C, EndRenderPass>) {
            glDisable(GL_SCISSOR_TEST);
            glBindVertexArray(0);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            s = PassState{};
          } else if constexpr (std::is_same_v<C, SetPipeline>) {
            s.pipeline = static_cast<GlPipeline*>(c.pipeline.get());
            if (s.pipeline->descriptor().blend == BlendMode::StraightAlpha)
              glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else
              glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glBlendEquation(GL_FUNC_ADD);
          } else if constexpr (std::is_same_v<C, SetBindGroup>) {
            apply_bind_group(c.index, *c.group, c.dynamic_offset);
          } else if constexpr (std::is_same_v<C, SetVertexBuffer>) {
            s.vertex_buffer = c.buffer;
            s.vertex_offset = c.offset;
          } else if constexpr (std::is_same_v<C, SetIndexBuffer>) {
            s.index_buffer = c.buffer;
            s.index_offset = c.offset;
          } else if constexpr (std::is_same_v<C, SetScissor>) {
            if (s.target) scissor_to(*s.target, intersect({c.x, c.y, c.width, c.height}, s.area));
          } else if constexpr (std::is_same_v<C, Draw>) {
            if (!draw_fits(s, c.first_vertex, c.vertex_count, c.first_instance, c.instance_count)) {
              report_error(ErrorKind::Validation, "draw reads beyond the end of its vertex buffer");
              return;
            }
            if (!bind_vertices(s, c.first_instance)) return;
            glDrawArraysInstanced(topology_of(*s.pipeline), static_cast<GLint>(c.first_vertex),
                                  static_cast<GLsizei>(c.vertex_count), static_cast<GLsizei>(c.instance_count));
          } else if constexpr (std::is_same_v<C, DrawIndexed>) {
            if (!s.index_buffer) return;
            // Indexed vertices are checked no further than their index range; instances fully.
            if (!elements_fit(*s.index_buffer, s.index_offset, c.first_index, c.index_count, 2) ||
                !draw_fits(s, 0, 0, c.first_instance, c.instance_count)) {
              report_error(ErrorKind::Validation, "indexed draw reads beyond the end of its buffers");
              return;
            }
            if (!bind_vertices(s, c.first_instance)) return;
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GlBuffer&>(*s.index_buffer).name);
            glDrawElementsInstancedBaseVertex(
                topology_of(*s.pipeline), static_cast<GLsizei>(c.index_count), GL_UNSIGNED_SHORT,
                reinterpret_cast<const void*>(static_cast<std::uintptr_t>(s.index_offset + 2ull * c.first_index)),
                static_cast<GLsizei>(c.instance_count), c.base_vertex);
          } else if constexpr (std::is_same_v<C, CopyTextureToTexture>) {
            copy_texture(*m_ctx, c);
          }
        },
        cmd);
  }
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace qim::gpu::gl
