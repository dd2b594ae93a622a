/*
 * Wraps GL names in owning classes: a constructor generates its name with direct GL calls, so the
 * context must already be current on the calling thread, while a destructor makes no GL call and
 * hands the name to the context. Deferred names wait there until the context drains them, which
 * GlDevice::current() does right after making it current. Textures and linked programs take
 * another path while the context's leaves_objects flag is set: they are left for a later device to
 * take over. Each object shares ownership of the context, so the context outlives it.
 */
#pragma once
// The GL objects behind the device's buffers, textures, samplers and
// pipelines; each is deleted through its context, on the thread that has it
// current.

#include <cstdint>
#include <memory>
#include <string>

#include "gpu/gl/gl_context.h"

namespace qim::gpu::gl {

// These give the differing glDelete calls one signature, so defer_delete can take a function and a
// name.
inline void delete_buffer(GLuint n) { glDeleteBuffers(1, &n); }
inline void delete_texture(GLuint n) { glDeleteTextures(1, &n); }
inline void delete_framebuffer(GLuint n) { glDeleteFramebuffers(1, &n); }
inline void delete_sampler(GLuint n) { glDeleteSamplers(1, &n); }
inline void delete_program(GLuint n) { glDeleteProgram(n); }
inline void delete_vertex_array(GLuint n) { glDeleteVertexArrays(1, &n); }

class GlBuffer final : public Buffer {
 public:
  GlBuffer(std::shared_ptr<Context> ctx, const BufferDescriptor& d) : Buffer(d), m_ctx(std::move(ctx)) {
    glGenBuffers(1, &name);
    // The copy-write target is used because binding here disturbs neither the vertex array's
    // element buffer nor the uniform bindings.
    glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    // A size below 4 is raised to 4, so an empty buffer still has storage; 100 stays 100.
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(std::max<std::uint64_t>(d.size, 4)), nullptr,
                 GL_DYNAMIC_DRAW);
  }
  ~GlBuffer() override { m_ctx->defer_delete(delete_buffer, name); }
  GLuint name = 0;

 private:
  std::shared_ptr<Context> m_ctx;
};

struct GlFormat {
  GLenum internal, format, type;
};

inline GlFormat gl_format(TextureFormat f) {
  switch (f) {
    case TextureFormat::R8Unorm: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case TextureFormat::Rgba8Unorm: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case TextureFormat::Rgba8UnormSrgb: return {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE};
    // BGRA differs from RGBA only in the order of transferred bytes; the internal format is the
    // same.
    case TextureFormat::Bgra8Unorm: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case TextureFormat::Bgra8UnormSrgb: return {GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case TextureFormat::Rgba16Float: return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
    case TextureFormat::Rgb10a2Unorm: return {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV};
  }
  return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

class GlTexture final : public Texture {
 public:
  /// A new texture, or the one named `left` that an earlier device made
  /// with an equal descriptor and left.
  GlTexture(std::shared_ptr<Context> ctx, const TextureDescriptor& d, GLuint left = 0)
      : Texture(d), m_ctx(std::move(ctx)) {
    // Set before the early return below, so a texture taken over gets its row order too.
    bottom_up = (d.usage & usage::kRenderAttachment) != 0;
    if (left) {
      name = left;
      return;
    }
    GlFormat f = gl_format(d.format);
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Only level 0 is allocated. With GL's default maximum level the texture would be incomplete
    // under the mipmapped minifying filters GlSampler sets.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f.internal), static_cast<GLsizei>(d.size.width),
                 static_cast<GLsizei>(d.size.height), 0, f.format, f.type, nullptr);
  }
  ~GlTexture() override {
    if (m_ctx->leaves_objects) m_ctx->leave_texture(descriptor(), name);
    else m_ctx->defer_delete(delete_texture, name);
    // The framebuffer is deleted even when the texture is left, since framebuffers are not shared
    // between contexts.
    if (framebuffer) m_ctx->defer_delete(delete_framebuffer, framebuffer);
  }
  // Made on first use, which also leaves it bound to GL_FRAMEBUFFER; later calls leave the binding
  // alone, so callers must bind the result themselves.
  GLuint ensure_framebuffer() {
    if (!framebuffer) {
      glGenFramebuffers(1, &framebuffer);
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    }
    return framebuffer;
  }
  /// Memory row of a top-left y for a region of `h` rows.
  GLint memory_y(std::uint32_t y, std::uint32_t h) const {
    // For height 100, y = 10 and h = 20, a bottom-up texture gives 100 - 30 = 70, the region's
    // lowest row in memory. y + h must not exceed the height, or the result is negative.
    return bottom_up ? static_cast<GLint>(descriptor().size.height) - static_cast<GLint>(y + h)
                     : static_cast<GLint>(y);
  }
  GLuint name = 0;
  GLuint framebuffer = 0;
  bool bottom_up = false;

 private:
  std::shared_ptr<Context> m_ctx;
};

class GlSampler final : public Sampler {
 public:
  GlSampler(std::shared_ptr<Context> ctx, const SamplerDescriptor& d) : Sampler(d), m_ctx(std::move(ctx)) {
    glGenSamplers(1, &name);
    GLint wrap = d.address_mode == AddressMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, wrap);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_R, wrap);
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, d.mag_filter == FilterMode::Linear ? GL_LINEAR : GL_NEAREST);
    GLint min = d.min_filter == FilterMode::Linear
                    ? (d.mipmap_filter == FilterMode::Linear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                    : (d.mipmap_filter == FilterMode::Linear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, min);
    glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, d.lod_min);
    glSamplerParameterf(name, GL_TEXTURE_MAX_LOD, d.lod_max);
  }
  ~GlSampler() override { m_ctx->defer_delete(delete_sampler, name); }
  GLuint name = 0;

 private:
  std::shared_ptr<Context> m_ctx;
};

class GlPipeline final : public RenderPipeline {
 public:
  GlPipeline(std::shared_ptr<Context> ctx, const RenderPipelineDescriptor& d)
      : RenderPipeline(d), m_ctx(std::move(ctx)) {
    glGenVertexArrays(1, &vertex_array);
  }
  ~GlPipeline() override {
    // A program still 0 is skipped. The sources move out with the name, as the next device finds
    // the program by them.
    if (program && m_ctx->leaves_objects) m_ctx->leave_program(std::move(sources), program);
    else if (program) m_ctx->defer_delete(delete_program, program);
    m_ctx->defer_delete(delete_vertex_array, vertex_array);
  }
  GLuint program = 0;
  GLuint vertex_array = 0;
  std::string sources;  // the program's stages, which a device taking it over asks for

 private:
  std::shared_ptr<Context> m_ctx;
};

/// Uniform blocks and texture units are numbered by bind-group slot, so one
/// (group, binding) pair always lands on the same GL binding point.
inline GLuint slot_of(std::uint32_t group, std::uint32_t binding) { return group * 4 + binding; }

}  // namespace qim::gpu::gl
