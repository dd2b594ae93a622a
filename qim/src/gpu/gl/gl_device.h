#pragma once
// The GL device and its queue: objects made and written, programs compiled
// (or taken from the program cache), command buffers replayed and frames
// shown in a window.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gpu/gl/gl_context.h"
#include "gpu/gl/gl_objects.h"
#include "gpu/gl/program_cache.h"

namespace qim::gpu::gl {

class GlDevice;

class GlQueue final : public Queue {
 public:
  explicit GlQueue(GlDevice& device) : m_device(device) {}
  void write_buffer(Buffer& buffer, std::uint64_t offset, std::span<const std::uint8_t> data) override;
  void write_texture(Texture& texture, Origin origin, Extent size, std::span<const std::uint8_t> data,
                     std::uint32_t bytes_per_row) override;
  SubmissionIndex submit(std::vector<CommandBuffer> buffers) override;

 private:
  GlDevice& m_device;  // the device owns its queue
  SubmissionIndex m_index = 0;
};

class GlDevice final : public Device {
 public:
  GlDevice(std::shared_ptr<Context> ctx, Limits limits, const std::filesystem::path& program_cache_dir,
           bool prepares_window)
      : m_ctx(std::move(ctx)),
        m_limits(limits),
        m_prepares_window(prepares_window),
        m_queue(*this),
        m_programs(m_ctx->program_binaries ? program_cache_dir : std::filesystem::path{},
                   m_ctx->vendor + "\n" + m_ctx->renderer + "\n" + m_ctx->version) {
    current();
    if (m_ctx->debug_callback) {
      glEnable(GL_DEBUG_OUTPUT);
      glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
      m_ctx->debug_callback(&GlDevice::on_debug_message, this);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    m_ctx->leaves_objects = prepares_window;
  }
  ~GlDevice() override {
    if (m_left) return;  // the context is another device's now
    m_ctx->leaves_objects = false;
    if (m_ctx->make_current() && m_ctx->debug_callback) m_ctx->debug_callback(nullptr, nullptr);
  }

  void leave_for_window() override {
    if (!m_prepares_window || m_left || !current()) return;
    if (m_ctx->debug_callback) m_ctx->debug_callback(nullptr, nullptr);  // it names this device
    // The next device starts from the context's defaults.
    glUseProgram(0);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
    m_ctx->release_current();
    m_left = true;
    if (m_ctx->shares()) return;  // what it made is its root's already
    SpareContext& spare = spare_context();
    std::shared_ptr<Context> earlier;  // goes after the lock
    std::lock_guard lock(spare.mutex);
    earlier = std::exchange(spare.context, m_ctx);
  }

  const Limits& limits() const override { return m_limits; }
  Queue& queue() override { return m_queue; }

  bool current() {
    if (!m_ctx->make_current()) {
      report_error(ErrorKind::Internal, "the GL context is current on another thread");
      return false;
    }
    m_ctx->drain_deletions();
    return true;
  }
  const std::shared_ptr<Context>& context() const { return m_ctx; }

  std::shared_ptr<Buffer> create_buffer(const BufferDescriptor& d) override {
    current();
    return std::make_shared<GlBuffer>(m_ctx, d);
  }
  std::shared_ptr<Texture> create_texture(const TextureDescriptor& d) override {
    current();
    return std::make_shared<GlTexture>(m_ctx, d, m_ctx->take_texture(d));
  }
  std::shared_ptr<TextureView> create_view(const std::shared_ptr<Texture>& t,
                                           const TextureViewDescriptor& d) override {
    return std::make_shared<TextureView>(t, d);
  }
  std::shared_ptr<Sampler> create_sampler(const SamplerDescriptor& d) override {
    current();
    return std::make_shared<GlSampler>(m_ctx, d);
  }
  std::shared_ptr<ShaderModule> create_shader_module(const ShaderModuleDescriptor& d) override {
    // Compiled per pipeline: each entry-point pair is its own GL program.
    return std::make_shared<ShaderModule>(d);
  }
  std::shared_ptr<BindGroupLayout> create_bind_group_layout(const BindGroupLayoutDescriptor& d) override {
    return std::make_shared<BindGroupLayout>(d);
  }
  std::shared_ptr<PipelineLayout> create_pipeline_layout(const PipelineLayoutDescriptor& d) override {
    return std::make_shared<PipelineLayout>(d);
  }
  std::shared_ptr<BindGroup> create_bind_group(const BindGroupDescriptor& d) override {
    return std::make_shared<BindGroup>(d);
  }
  std::shared_ptr<RenderPipeline> create_render_pipeline(const RenderPipelineDescriptor& d) override;

  Result<void> poll(PollType type, std::optional<SubmissionIndex>) override {
    if (!current()) return fail("GL context unavailable");
    if (type == PollType::Wait) glFinish();
    if (check_reset()) return fail("device lost");
    return {};
  }

  std::optional<std::vector<std::uint8_t>> read_texture(Texture& texture) override;
  /// Copies a frame into the window surface's back buffer, its top-left corner
  /// at the window's, and shows it. `window_size` is the window's size now.
  /// Shows `texture` in the window; `changed` (absent: anywhere) is where it
  /// differs from the frame presented before.
  bool present_to_window(Texture& texture, Extent window_size, int interval,
                         std::optional<std::span<const PixelArea>> changed,
                         std::optional<PixelMove> move = std::nullopt);
  /// Sends only `changed` of `frame` to the window, past the back buffer,
  /// after moving the window's pixels by `move` where given.
  bool put_changed_pixels(GlTexture& frame, std::span<const PixelArea> changed, std::optional<PixelMove> move);
  Surface::PresentTotals present_totals() const { return {m_ctx->presented_pixels, m_ctx->window_pixels}; }

  /// True when the context was reset; the loss is reported once.
  bool check_reset() {
    if (!m_ctx->reset_status) return false;
    GLenum status = m_ctx->reset_status();
    if (status == GL_NO_ERROR) return false;
    report_device_lost(DeviceLostReason::Unknown, "the GL context was reset");
    return true;
  }
  void check_errors() {
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
      if (e == GL_OUT_OF_MEMORY) report_error(ErrorKind::OutOfMemory, "out of memory");
      else if (e == GL_CONTEXT_LOST) check_reset();
      else report_error(ErrorKind::Validation, "GL error " + std::to_string(e));
      if (e == GL_CONTEXT_LOST) break;
    }
  }

  void execute(const CommandBuffer& cb);

 private:
  static void APIENTRY on_debug_message(GLenum, GLenum type, GLuint, GLenum, GLsizei length, const GLchar* message,
                                        const void* user) {
    if (type != GL_DEBUG_TYPE_ERROR) return;
    auto* self = static_cast<GlDevice*>(const_cast<void*>(user));
    self->report_error(ErrorKind::Validation,
                       std::string(message, length >= 0 ? static_cast<std::size_t>(length) : std::strlen(message)));
  }

  std::shared_ptr<Context> m_ctx;
  Limits m_limits;
  bool m_prepares_window;
  bool m_left = false;  // the context went to the next device
  GlQueue m_queue;
  ProgramCache m_programs;
};

}  // namespace qim::gpu::gl
