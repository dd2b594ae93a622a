/*
 * Runs the GPU interface on plain memory: resources are byte arrays, and a pipeline holds the enum
 * value of the CPU program that stands for its shaders. The device makes the resources and owns
 * one queue; the queue copies writes into the arrays and hands each command buffer to `replay`
 * along with its band threads. Writes that do not fit are reported through the device's
 * `report_error` and change nothing. The program is picked once, when the pipeline is made, by
 * matching entry names and vertex stride. The queue casts each buffer and texture it is given to
 * the soft types, so they must come from a soft device.
 */
#include "vantrel_renderer/soft/soft_device.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "vantrel_renderer/gpu_records.h"
#include "vantrel_renderer/soft/pass_bands.h"

namespace qim::vantrel_renderer::soft {

// At least one byte is asked for, because `calloc` may answer a request for none with null, which
// the check below would take for a failed allocation. `m_size` still keeps the true size, so an
// empty texture has an empty range.
ZeroedBytes::ZeroedBytes(std::size_t size)
    : m_bytes(static_cast<std::uint8_t*>(std::calloc(std::max<std::size_t>(size, 1), 1))), m_size(size) {
  if (!m_bytes) throw std::bad_alloc();
}

namespace {

class SoftQueue final : public gpu::Queue {
 public:
  // The queue is built as a member of the device, while that device is still being constructed, so
  // the reference is only stored here and first used by a later write.
  SoftQueue(gpu::Device& device, unsigned threads) : m_device(device), m_bands(threads) {}

  void write_buffer(gpu::Buffer& buffer, std::uint64_t offset, std::span<const std::uint8_t> data) override {
    auto& b = static_cast<SoftBuffer&>(buffer);
    // The offset is tested first so that the subtraction cannot wrap. With 16 bytes in the buffer,
    // 8 bytes at offset 12 fail because 8 is more than the 4 left; offset 20 fails before 16 - 20
    // is worked out.
    if (offset > b.bytes.size() || data.size() > b.bytes.size() - offset) {
      m_device.report_error(gpu::ErrorKind::Validation, "write beyond the end of buffer \"" + b.label() + "\"");
      return;
    }
    // An empty span may hold a null pointer, which `memcpy` does not accept even for zero bytes.
    if (!data.empty()) std::memcpy(b.bytes.data() + offset, data.data(), data.size());
  }

  void write_texture(gpu::Texture& texture, gpu::Origin origin, gpu::Extent size, std::span<const std::uint8_t> data,
                     std::uint32_t bytes_per_row) override {
    // An empty write is no error. It must leave before `size.height - 1` below, which would wrap
    // for a height of 0.
    if (size.width == 0 || size.height == 0) return;
    auto& t = static_cast<SoftTexture&>(texture);
    const gpu::Extent full = t.descriptor().size;
    const std::uint32_t bpp = gpu::bytes_per_pixel(t.descriptor().format);
    const std::uint64_t row_bytes = std::uint64_t{size.width} * bpp;
    // The sums are made in 64 bits, so a large origin cannot wrap back into range. The last row
    // needs its texels alone, not the padding after them: 3 by 2 texels of four bytes with 16
    // bytes per row need 16 + 12 = 28 bytes, not 32.
    if (std::uint64_t{origin.x} + size.width > full.width || std::uint64_t{origin.y} + size.height > full.height ||
        bytes_per_row < row_bytes || data.size() < std::uint64_t{bytes_per_row} * (size.height - 1) + row_bytes) {
      m_device.report_error(gpu::ErrorKind::Validation, "texture write outside \"" + t.label() + "\"");
      return;
    }
    for (std::uint32_t y = 0; y < size.height; ++y)
      std::memcpy(t.texels.data() + ((std::size_t{origin.y} + y) * full.width + origin.x) * bpp,
                  data.data() + std::size_t{y} * bytes_per_row, row_bytes);
  }

  // Buffers are replayed in the order given, since a later one may read what an earlier one drew.
  // The first submission gets index 1.
  gpu::SubmissionIndex submit(std::vector<gpu::CommandBuffer> buffers) override {
    for (const auto& b : buffers) replay(b, &m_bands);
    return ++m_index;
  }

 private:
  gpu::Device& m_device;
  PassBands m_bands;
  gpu::SubmissionIndex m_index = 0;
};

class SoftDevice final : public gpu::Device {
 public:
  SoftDevice(gpu::Limits limits, unsigned threads) : m_limits(limits), m_queue(*this, threads) {}

  const gpu::Limits& limits() const override { return m_limits; }
  gpu::Queue& queue() override { return m_queue; }

  std::shared_ptr<gpu::Buffer> create_buffer(const gpu::BufferDescriptor& d) override {
    return std::make_shared<SoftBuffer>(d);
  }
  std::shared_ptr<gpu::Texture> create_texture(const gpu::TextureDescriptor& d) override {
    return std::make_shared<SoftTexture>(d);
  }
  std::shared_ptr<gpu::TextureView> create_view(const std::shared_ptr<gpu::Texture>& t,
                                                const gpu::TextureViewDescriptor& d) override {
    return std::make_shared<gpu::TextureView>(t, d);
  }
  std::shared_ptr<gpu::Sampler> create_sampler(const gpu::SamplerDescriptor& d) override {
    return std::make_shared<gpu::Sampler>(d);
  }
  std::shared_ptr<gpu::ShaderModule> create_shader_module(const gpu::ShaderModuleDescriptor& d) override {
    return std::make_shared<gpu::ShaderModule>(d);
  }
  std::shared_ptr<gpu::BindGroupLayout> create_bind_group_layout(const gpu::BindGroupLayoutDescriptor& d) override {
    return std::make_shared<gpu::BindGroupLayout>(d);
  }
  std::shared_ptr<gpu::PipelineLayout> create_pipeline_layout(const gpu::PipelineLayoutDescriptor& d) override {
    return std::make_shared<gpu::PipelineLayout>(d);
  }
  std::shared_ptr<gpu::BindGroup> create_bind_group(const gpu::BindGroupDescriptor& d) override {
    return std::make_shared<gpu::BindGroup>(d);
  }
  std::shared_ptr<gpu::RenderPipeline> create_render_pipeline(const gpu::RenderPipelineDescriptor& d) override {
    // An unknown pipeline is reported but still returned, with `SoftProgram::None`, so the caller
    // gets an object rather than null.
    const SoftProgram program = soft_program_of(d);
    if (program == SoftProgram::None)
      report_error(gpu::ErrorKind::Validation, "no program on the CPU runs \"" + d.label + "\"");
    return std::make_shared<SoftPipeline>(d, program);
  }

  // Submissions are drawn within `submit`, so there is nothing left to wait for.
  Result<void> poll(gpu::PollType, std::optional<gpu::SubmissionIndex>) override { return {}; }

  // Gives the texels as tight rows, top row first, in a copy the caller owns. The two formats
  // refused here are four or eight bytes of other layouts than one byte per channel, so swapping
  // bytes would not turn them into red first.
  std::optional<std::vector<std::uint8_t>> read_texture(gpu::Texture& texture) override {
    auto& t = static_cast<SoftTexture&>(texture);
    const gpu::TextureFormat f = t.descriptor().format;
    if (f == gpu::TextureFormat::Rgba16Float || f == gpu::TextureFormat::Rgb10a2Unorm) return std::nullopt;
    std::vector<std::uint8_t> out(t.texels.begin(), t.texels.end());
    // Read back as red first, as the GPU backend gives every four-byte format.
    if (f == gpu::TextureFormat::Bgra8Unorm || f == gpu::TextureFormat::Bgra8UnormSrgb)
      for (std::size_t i = 0; i + 3 < out.size(); i += 4) std::swap(out[i], out[i + 2]);
    return out;
  }

 private:
  gpu::Limits m_limits;
  SoftQueue m_queue;
};

}  // namespace

SoftProgram soft_program_of(const gpu::RenderPipelineDescriptor& d) {
  // The stride is compared as well as the names because shaders share entry names: `vs_main` with
  // `fs_main` is the mesh program when the records are `SceneVertex` and the rounded rectangle
  // when they are `RoundedRectInstance`.
  const std::uint32_t stride = d.vertex_buffer.stride;
  const std::string& vs = d.vertex_entry;
  const std::string& fs = d.fragment_entry;
  // The square mesh program draws the mesh program's pixels where it is used.
  if (stride == sizeof(SceneVertex) && vs == "vs_main" && (fs == "fs_main" || fs == "fs_square_main"))
    return SoftProgram::Mesh;
  if (stride == sizeof(RoundedRectInstance)) {
    if (vs == "vs_main" && fs == "fs_main") return SoftProgram::RoundedRect;
    if (vs == "vs_solid" && fs == "fs_solid") return SoftProgram::SolidRect;
    if (vs == "vs_solid" && fs == "fs_rectangular_solid") return SoftProgram::RectangularSolid;
    if (vs == "vs_decoration" && fs == "fs_decoration") return SoftProgram::Decoration;
  }
  if (stride == sizeof(ImageInstance) && vs == "vs_main") {
    if (fs == "fs_rgba") return SoftProgram::Image;
    if (fs == "fs_alpha_mask") return SoftProgram::AlphaMask;
    if (fs == "fs_square_alpha_mask") return SoftProgram::SquareAlphaMask;
  }
  if (stride == sizeof(FilteredImageInstance) && vs == "vs_filtered_main" && fs == "fs_rgba_filtered")
    return SoftProgram::FilteredImage;
  if (stride == sizeof(GlyphInstance) && vs == "vs_glyph_main") {
    if (fs == "fs_glyph_rgba") return SoftProgram::GlyphRgba;
    if (fs == "fs_glyph_alpha_mask") return SoftProgram::GlyphAlphaMask;
  }
  return SoftProgram::None;
}

std::shared_ptr<gpu::Device> create_soft_device(gpu::Limits limits, unsigned threads) {
  return std::make_shared<SoftDevice>(limits, threads);
}

}  // namespace qim::vantrel_renderer::soft
