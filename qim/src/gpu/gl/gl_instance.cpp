// OpenGL 3.3 core backend.
//
// Sections, a file each: EGL context (gl_context) · GL objects and deferred
// deletion (gl_objects.h) · device and queue (gl_device) · command replay
// (gl_replay.cpp) · surface, adapter and instance (here).
//
// Orientation: render targets keep GL's bottom-up rows, so a target's top row
// (NDC y = +1, fragment y = 0 with an upper-left origin) is its last memory
// row. Textures written from the CPU keep their top row first. Copies and
// read-backs convert between the two so callers always speak top-left.

#include "gpu/gl/gl_instance.h"
#include "gpu/gl/gl_context.h"
#include "gpu/gl/gl_device.h"
#include "gpu/gl/x11_window.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

namespace qim::gpu::gl {

namespace {

// ------------------------------------------------------------------ surface

class GlSurface final : public Surface {
 public:
  /// A window surface when `window` is set; else a headless one whose frames
  /// stay in their texture for read-back.
  explicit GlSurface(std::shared_ptr<X11Window> window) : m_window(std::move(window)) {}
  const std::shared_ptr<X11Window>& window() const { return m_window; }

  void configure(Device& device, const SurfaceConfiguration& config) override {
    std::lock_guard lock(m_mutex);
    m_device = static_cast<GlDevice*>(&device);
    m_config = config;
    TextureFormat format = config.format;
    if (!config.view_formats.empty()) format = config.view_formats.front();
    m_texture = device.create_texture(TextureDescriptor{
        "qim surface frame texture",
        {std::max(config.width, 1u), std::max(config.height, 1u)},
        format,
        usage::kRenderAttachment | usage::kCopySrc | usage::kCopyDst | usage::kTextureBinding,
        {}});
  }

  SurfaceTexture acquire() override {
    std::lock_guard lock(m_mutex);
    if (!m_config || !m_texture) return {AcquireStatus::Validation, nullptr};
    if (m_window) {
      // The server tells this connection of every change to the window's
      // size or state, so it is asked only after one: asking for every frame
      // made the presenting thread wait on the server each frame.
      if (m_window->take_structure_changed() || !m_window_state) m_window_state = m_window->state();
      const std::optional<X11Window::State>& state = m_window_state;
      if (!state) return {AcquireStatus::Lost, nullptr};
      m_window_size = {state->width, state->height};
      if (state->width == 0 || state->height == 0) return {AcquireStatus::Occluded, nullptr};
      if (state->width != m_config->width || state->height != m_config->height)
        return {AcquireStatus::Suboptimal, m_texture};
    }
    return {AcquireStatus::Success, m_texture};
  }

  void present() override { show(std::nullopt); }
  void present_changed(std::span<const PixelArea> changed) override { show(changed); }
  void present_moved(const PixelMove& move, std::span<const PixelArea> changed) override { show(changed, move); }

  void discard() override {}
  PresentTotals present_totals() const override {
    std::lock_guard lock(m_mutex);
    return m_device ? m_device->present_totals() : PresentTotals{};
  }
  /// Frames are drawn into one texture kept until the next configure.
  bool preserves_contents() const override { return true; }
  std::shared_ptr<Texture> exchange_texture(const Texture& current, std::shared_ptr<Texture> next) override {
    std::lock_guard lock(m_mutex);
    if (!next || m_texture.get() != &current) return nullptr;
    const TextureDescriptor &held = m_texture->descriptor(), &given = next->descriptor();
    if (!(held.size == given.size) || held.format != given.format || held.usage != given.usage) return nullptr;
    return std::exchange(m_texture, std::move(next));
  }

 private:
  void show(std::optional<std::span<const PixelArea>> changed, std::optional<PixelMove> move = std::nullopt) {
    std::lock_guard lock(m_mutex);
    if (!m_window || !m_device || !m_texture || !m_config) return;
    // Fifo waits for the display; Immediate does not. Mailbox is not offered.
    const int interval = m_config->present_mode == PresentMode::Immediate ? 0 : 1;
    if (!m_presented) {
      // A frame drawn into a window that is not mapped yet is lost. The first
      // one maps the window itself, so the window appears with its frame
      // instead of empty until the next one.
      m_presented = true;
      changed.reset();
      if (const auto state = m_window->state(); state && !state->viewable && m_window->map_and_wait(500))
        if (const auto shown = m_window->state()) m_window_size = {shown->width, shown->height};
    }
    if (!changed) move.reset();
    if (m_device->present_to_window(*m_texture, m_window_size, interval, changed, move)) m_window->sync();
  }

  std::shared_ptr<X11Window> m_window;
  mutable std::mutex m_mutex;
  GlDevice* m_device = nullptr;  // the device outlives the surfaces configured with it
  std::optional<SurfaceConfiguration> m_config;
  std::shared_ptr<Texture> m_texture;
  Extent m_window_size{0, 0};
  /// The window's size and state as last asked of the server.
  std::optional<X11Window::State> m_window_state;
  bool m_presented = false;
};

// ----------------------------------------------------- adapter and instance

class GlAdapter final : public Adapter {
 public:
  GlAdapter(std::shared_ptr<Context> ctx, std::filesystem::path program_cache_dir)
      : m_ctx(std::move(ctx)), m_program_cache_dir(std::move(program_cache_dir)) {}

  AdapterInfo info() const override {
    const bool software = is_software_renderer(m_ctx->renderer);
    return AdapterInfo{Backend::Gl, m_ctx->renderer, m_ctx->vendor, m_ctx->version,
                       software ? DeviceType::Cpu : DeviceType::Other};
  }
  Limits limits() const override {
    Limits l;
    l.max_texture_dimension_2d = static_cast<std::uint32_t>(m_ctx->max_texture_size);
    l.min_uniform_buffer_offset_alignment = static_cast<std::uint32_t>(m_ctx->ubo_alignment);
    l.max_vertex_attributes = static_cast<std::uint32_t>(m_ctx->max_attribs);
    return l;
  }
  SurfaceCapabilities capabilities(const Surface&) const override {
    return SurfaceCapabilities{{TextureFormat::Rgba8UnormSrgb, TextureFormat::Rgba8Unorm},
                               {PresentMode::Fifo, PresentMode::Immediate},
                               {AlphaMode::Opaque},
                               usage::kRenderAttachment | usage::kCopySrc | usage::kCopyDst};
  }
  Result<std::shared_ptr<Device>> request_device(const DeviceDescriptor& d) override {
    const Limits have = limits();
    std::string refused;
    if (d.required_limits.max_texture_dimension_2d > have.max_texture_dimension_2d)
      refused += "max_texture_dimension_2d ";
    if (d.required_limits.min_uniform_buffer_offset_alignment < have.min_uniform_buffer_offset_alignment)
      refused += "min_uniform_buffer_offset_alignment ";
    if (d.required_limits.max_vertex_attributes > have.max_vertex_attributes) refused += "max_vertex_attributes ";
    if (!refused.empty()) return fail("the adapter cannot meet the required limits", std::nullopt, refused);
    std::shared_ptr<Context> ctx = m_ctx;
    if (!ctx->make_current()) {
      // Busy on another thread: a device preparing for the window works
      // beside that one, in a context that shares its objects.
      if (d.prepares_window) ctx = Context::share(m_ctx);
      if (!ctx || !ctx->make_current()) return fail("the GL context is current on another thread");
    }
    return std::shared_ptr<Device>(
        std::make_shared<GlDevice>(ctx, d.required_limits, m_program_cache_dir, d.prepares_window));
  }

 private:
  std::shared_ptr<Context> m_ctx;
  std::filesystem::path m_program_cache_dir;
};

class GlInstance final : public Instance {
 public:
  explicit GlInstance(std::filesystem::path program_cache_dir) : m_program_cache_dir(std::move(program_cache_dir)) {}
  BackendSet backends() const override { return BackendSet::only(Backend::Gl); }
  Result<std::shared_ptr<Surface>> create_surface(const NativeWindow& window) override {
    std::optional<void*> handle = window.native_handle();
    if (!handle || !*handle) return fail("window handle unavailable on this thread");
    std::string why;
    auto x11 = X11Window::open(*handle, &why);
    if (!x11) return fail(why);
    if (auto rgb = window.background()) x11->set_background(*rgb);
    return std::shared_ptr<Surface>(std::make_shared<GlSurface>(std::move(x11)));
  }
  Result<std::shared_ptr<Surface>> create_headless_surface() override {
    return std::shared_ptr<Surface>(std::make_shared<GlSurface>(nullptr));
  }
  std::shared_ptr<Adapter> request_adapter(const AdapterOptions& options) override {
    // A window surface needs a context on the window's display to draw into it.
    const auto* surface = dynamic_cast<const GlSurface*>(options.compatible_surface);
    auto ctx = Context::open(surface ? surface->window() : nullptr);
    if (!ctx) return nullptr;
    return std::make_shared<GlAdapter>(std::move(ctx), m_program_cache_dir);
  }

 private:
  std::filesystem::path m_program_cache_dir;
};

}  // namespace

std::shared_ptr<Instance> create_instance(std::filesystem::path program_cache_dir) {
  return std::make_shared<GlInstance>(std::move(program_cache_dir));
}

}  // namespace qim::gpu::gl
