#pragma once
// Recorded GPU work. An encoder appends commands; a backend replays them when
// the command buffer is submitted, so both backends share one encoder.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gpu/types.h"

namespace qim::gpu {

class BindGroup;
class RenderPipeline;

struct Origin {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
};

/// A rectangle of framebuffer pixels, origin top left.
struct PixelArea {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelArea&) const = default;
};

/// The pixels of `from` moved by (`dx`, `dy`), as a scroll moves what stays visible.
struct PixelMove {
  PixelArea from;
  std::int32_t dx = 0, dy = 0;
  bool operator==(const PixelMove&) const = default;
  /// Where the moved pixels land.
  PixelArea to() const {
    return {static_cast<std::uint32_t>(static_cast<std::int64_t>(from.x) + dx),
            static_cast<std::uint32_t>(static_cast<std::int64_t>(from.y) + dy), from.width, from.height};
  }
};

struct BeginRenderPass {
  std::string label;
  std::shared_ptr<TextureView> target;
  /// Absent: keep what the target holds.
  std::optional<std::array<double, 4>> clear;
  /// Set: the clear and every draw of the pass stay inside it; the rest of
  /// the target keeps what it holds.
  std::optional<PixelArea> area;
};
struct EndRenderPass {};
struct SetPipeline {
  std::shared_ptr<RenderPipeline> pipeline;
};
struct SetBindGroup {
  std::uint32_t index = 0;
  std::shared_ptr<BindGroup> group;
  std::optional<std::uint32_t> dynamic_offset;
};
struct SetVertexBuffer {
  std::shared_ptr<Buffer> buffer;
  std::uint64_t offset = 0;
};
struct SetIndexBuffer {
  std::shared_ptr<Buffer> buffer;
  std::uint64_t offset = 0;
};
/// Framebuffer pixels, origin top left.
struct SetScissor {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
};
struct Draw {
  std::uint32_t vertex_count = 0, instance_count = 1, first_vertex = 0, first_instance = 0;
};
/// 16-bit indices.
struct DrawIndexed {
  std::uint32_t index_count = 0, instance_count = 1, first_index = 0;
  std::int32_t base_vertex = 0;
  std::uint32_t first_instance = 0;
};
/// Origins are texels from the top-left corner of each texture.
struct CopyTextureToTexture {
  std::shared_ptr<Texture> source;
  Origin source_origin;
  std::shared_ptr<Texture> destination;
  Origin destination_origin;
  Extent size;
};

using Command = std::variant<BeginRenderPass, EndRenderPass, SetPipeline, SetBindGroup, SetVertexBuffer,
                             SetIndexBuffer, SetScissor, Draw, DrawIndexed, CopyTextureToTexture>;

struct CommandBuffer {
  std::string label;
  std::vector<Command> commands;
};

class RenderPass;

/// Records one command buffer. Not thread-safe; one encoder per frame.
class CommandEncoder {
 public:
  explicit CommandEncoder(std::string label) { m_buffer.label = std::move(label); }

  RenderPass begin_render_pass(BeginRenderPass pass);
  void copy_texture_to_texture(CopyTextureToTexture copy) { m_buffer.commands.emplace_back(std::move(copy)); }
  CommandBuffer finish() { return std::move(m_buffer); }

 private:
  friend class RenderPass;
  CommandBuffer m_buffer;
};

/// Appends pass commands to its encoder; end() closes the pass (also on destruction).
class RenderPass {
 public:
  explicit RenderPass(CommandEncoder& encoder) : m_encoder(&encoder) {}
  RenderPass(RenderPass&& other) noexcept : m_encoder(other.m_encoder) { other.m_encoder = nullptr; }
  RenderPass& operator=(RenderPass&&) = delete;
  ~RenderPass() { end(); }

  void set_pipeline(std::shared_ptr<RenderPipeline> p) { push(SetPipeline{std::move(p)}); }
  void set_bind_group(std::uint32_t index, std::shared_ptr<BindGroup> g,
                      std::optional<std::uint32_t> dynamic_offset = std::nullopt) {
    push(SetBindGroup{index, std::move(g), dynamic_offset});
  }
  void set_vertex_buffer(std::shared_ptr<Buffer> b, std::uint64_t offset = 0) {
    push(SetVertexBuffer{std::move(b), offset});
  }
  void set_index_buffer(std::shared_ptr<Buffer> b, std::uint64_t offset = 0) {
    push(SetIndexBuffer{std::move(b), offset});
  }
  void set_scissor(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
    push(SetScissor{x, y, w, h});
  }
  void draw(std::uint32_t vertices, std::uint32_t instances, std::uint32_t first_vertex = 0,
            std::uint32_t first_instance = 0) {
    push(Draw{vertices, instances, first_vertex, first_instance});
  }
  void draw_indexed(std::uint32_t indices, std::uint32_t instances, std::uint32_t first_index = 0,
                    std::int32_t base_vertex = 0, std::uint32_t first_instance = 0) {
    push(DrawIndexed{indices, instances, first_index, base_vertex, first_instance});
  }
  void end() {
    if (m_encoder) {
      push(EndRenderPass{});
      m_encoder = nullptr;
    }
  }

 private:
  void push(Command c) { m_encoder->m_buffer.commands.push_back(std::move(c)); }
  CommandEncoder* m_encoder;  // the encoder outlives its passes
};

inline RenderPass CommandEncoder::begin_render_pass(BeginRenderPass pass) {
  m_buffer.commands.emplace_back(std::move(pass));
  return RenderPass(*this);
}

}  // namespace qim::gpu
