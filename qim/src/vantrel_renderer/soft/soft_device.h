#pragma once
// A GPU device that draws on the CPU, running the renderer's own programs
// (the rounded-rectangle, image, glyph and mesh shaders, written again in
// C++). A start draws its first frame with it while the GPU driver is still
// loading and compiling: that frame then waits for the window's page alone.
// Buffers and textures are bytes in memory; a submission is drawn at once.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "gpu/gpu.h"

namespace qim::vantrel_renderer::soft {

class SoftBuffer final : public gpu::Buffer {
 public:
  explicit SoftBuffer(gpu::BufferDescriptor d) : Buffer(d), bytes(d.size, 0) {}
  std::vector<std::uint8_t> bytes;
};

/// Bytes that start as zeros, of a size fixed when made. They are asked of
/// the allocator already zeroed rather than written with zeros: a texture as
/// large as the window then costs no pass over its memory when made, and the
/// system's zeroed pages are touched first where the texture is drawn (in
/// bands, on several threads) or never, when it is not drawn.
class ZeroedBytes {
 public:
  explicit ZeroedBytes(std::size_t size);
  ZeroedBytes(const ZeroedBytes&) = delete;
  ZeroedBytes& operator=(const ZeroedBytes&) = delete;

  std::uint8_t* data() { return m_bytes.get(); }
  const std::uint8_t* data() const { return m_bytes.get(); }
  std::size_t size() const { return m_size; }
  std::uint8_t& operator[](std::size_t i) { return m_bytes[i]; }
  std::uint8_t operator[](std::size_t i) const { return m_bytes[i]; }
  const std::uint8_t* begin() const { return data(); }
  const std::uint8_t* end() const { return data() + m_size; }

 private:
  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::uint8_t[], Free> m_bytes;
  std::size_t m_size = 0;
};

/// Texels top row first, `gpu::bytes_per_pixel` bytes each.
class SoftTexture final : public gpu::Texture {
 public:
  explicit SoftTexture(gpu::TextureDescriptor d)
      : Texture(d), texels(std::size_t{d.size.width} * d.size.height * gpu::bytes_per_pixel(d.format)) {}
  ZeroedBytes texels;
};

/// Which of the renderer's programs a pipeline runs, found from its entries
/// and the size of the records it reads.
enum class SoftProgram : std::uint8_t {
  None,  // not one of the renderer's: draws nothing
  Mesh,
  RoundedRect,
  SolidRect,
  RectangularSolid,
  Decoration,
  Image,
  AlphaMask,
  SquareAlphaMask,
  FilteredImage,
  GlyphRgba,
  GlyphAlphaMask,
};

class SoftPipeline final : public gpu::RenderPipeline {
 public:
  SoftPipeline(gpu::RenderPipelineDescriptor d, SoftProgram p) : RenderPipeline(std::move(d)), program(p) {}
  const SoftProgram program;
};

/// The program `d` names; None when it is none of the renderer's.
SoftProgram soft_program_of(const gpu::RenderPipelineDescriptor& d);

/// A device of its own (tests; the instance's adapter makes them too),
/// drawing large passes on `threads` threads (PassBands: 0 takes the
/// machine's cores, 1 draws on the submitting thread alone).
std::shared_ptr<gpu::Device> create_soft_device(gpu::Limits limits = {}, unsigned threads = 0);

class PassBands;
/// Draws one command buffer into the textures it names; with `bands`, a
/// large pass in bands of rows on its threads.
void replay(const gpu::CommandBuffer& commands, PassBands* bands = nullptr);

}  // namespace qim::vantrel_renderer::soft
