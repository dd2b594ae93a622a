/*
 * Shows frames drawn on the CPU in an X11 window, or keeps them in memory when there is no window.
 * The instance makes surfaces and adapters, and an adapter makes soft devices with the thread
 * count passed down from the instance. A surface must be configured before `acquire` gives out its
 * frame texture; the same texture is given out again until the next `configure`. Presenting copies
 * all of it, or the changed areas, to the window. One mutex covers the surface's configuration,
 * texture, window state and counters.
 */
#include "vantrel_renderer/soft/soft_instance.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "gpu/gl/x11_window.h"
#include "vantrel_renderer/soft/soft_device.h"

namespace qim::vantrel_renderer::soft {
namespace {

class SoftSurface final : public gpu::Surface {
 public:
  explicit SoftSurface(std::shared_ptr<gpu::gl::X11Window> window) : m_window(std::move(window)) {}

  // The texture takes the first view format where one is listed, not `config.format`, so code that
  // needs the byte order must ask the texture, as `show` does. Each side is at least one texel: a
  // 0 by 600 configuration makes a 1 by 600 texture, while `m_config` keeps the sizes as given.
  void configure(gpu::Device& device, const gpu::SurfaceConfiguration& config) override {
    std::lock_guard lock(m_mutex);
    m_config = config;
    gpu::TextureFormat format = config.format;
    if (!config.view_formats.empty()) format = config.view_formats.front();
    m_texture = device.create_texture({"qim surface frame texture",
                                       {std::max(config.width, 1u), std::max(config.height, 1u)},
                                       format,
                                       gpu::usage::kRenderAttachment | gpu::usage::kCopySrc | gpu::usage::kCopyDst |
                                           gpu::usage::kTextureBinding,
                                       {}});
  }

  gpu::SurfaceTexture acquire() override {
    std::lock_guard lock(m_mutex);
    // Without a configuration there is no texture to give.
    if (!m_config || !m_texture) return {gpu::AcquireStatus::Validation, nullptr};
    if (m_window) {
      // The window's state is kept between frames and asked for again only after a structure
      // change or while none is held. The change is taken first in the condition, so it is looked
      // at on each acquire with a window.
      if (m_window->take_structure_changed() || !m_window_state) m_window_state = m_window->state();
      if (!m_window_state) return {gpu::AcquireStatus::Lost, nullptr};
      if (m_window_state->width == 0 || m_window_state->height == 0) return {gpu::AcquireStatus::Occluded, nullptr};
      // The old texture is still handed out when the window has another size, so the caller can
      // draw this frame and configure afterwards.
      if (m_window_state->width != m_config->width || m_window_state->height != m_config->height)
        return {gpu::AcquireStatus::Suboptimal, m_texture};
    }
    return {gpu::AcquireStatus::Success, m_texture};
  }

  void present() override { show(std::nullopt); }
  void present_changed(std::span<const gpu::PixelArea> changed) override { show(changed); }
  void discard() override {}
  // True because the frame lives in one texture that presenting only reads, so the next frame may
  // redraw just what changed.
  bool preserves_contents() const override { return true; }
  PresentTotals present_totals() const override {
    // `show` holds this lock while it updates both counters, so a reader sees them from the same
    // present.
    std::lock_guard lock(m_mutex);
    return m_totals;
  }

 private:
  // With no value the whole frame is shown; an empty list of areas puts no pixels. A headless
  // surface returns at once and counts nothing.
  void show(std::optional<std::span<const gpu::PixelArea>> changed) {
    std::lock_guard lock(m_mutex);
    if (!m_window || !m_texture || !m_window->takes_pixels()) return;
    if (!m_presented) {
      // Pixels put into a window not mapped yet are lost: the first frame
      // maps it and is then shown whole.
      m_presented = true;
      changed.reset();
      if (const auto state = m_window->state(); state && !state->viewable) m_window->map_and_wait(500);
    }
    // The cast relies on `configure` having been given a soft device, which made this texture. The
    // copy below takes four bytes a texel.
    const auto& texture = static_cast<const SoftTexture&>(*m_texture);
    const gpu::Extent size = texture.descriptor().size;
    const bool bgra = texture.descriptor().format == gpu::TextureFormat::Bgra8Unorm ||
                      texture.descriptor().format == gpu::TextureFormat::Bgra8UnormSrgb;
    const gpu::PixelArea whole{0, 0, size.width, size.height};
    const std::span<const gpu::PixelArea> areas = changed ? *changed : std::span<const gpu::PixelArea>(&whole, 1);
    for (const gpu::PixelArea& a : areas) {
      // Areas are cut to the frame. One that starts past the edge is skipped first, since the
      // unsigned subtraction below would wrap. In a frame 800 wide, an area at 780 of width 50
      // keeps 20 columns.
      if (a.x >= size.width || a.y >= size.height) continue;
      const std::uint32_t w = std::min(a.width, size.width - a.x), h = std::min(a.height, size.height - a.y);
      if (w == 0 || h == 0) continue;
      const std::uint8_t* first = texture.texels.data() + (std::size_t{a.y} * size.width + a.x) * 4;
      if (bgra) {
        // Blue, green, red and alpha, encoded for the screen already: the
        // window takes the frame's own rows, alpha in its spare byte.
        m_window->put_pixels(static_cast<std::int32_t>(a.x), static_cast<std::int32_t>(a.y), w, h, first,
                             std::size_t{size.width} * 4);
      } else {
        // The converted rows are packed with no gap, `w` * 4 bytes each, unlike the branch above,
        // which passes the frame's full row length.
        m_rows.resize(std::size_t{w} * h * 4);
        // The window takes blue, green, red and a spare byte; the frame holds
        // its colour encoded for the screen already.
        for (std::uint32_t y = 0; y < h; ++y) {
          const std::uint8_t* from = first + std::size_t{y} * size.width * 4;
          std::uint8_t* to = m_rows.data() + std::size_t{y} * w * 4;
          for (std::uint32_t x = 0; x < w; ++x, from += 4, to += 4) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = 0xff;
          }
        }
        m_window->put_pixels(static_cast<std::int32_t>(a.x), static_cast<std::int32_t>(a.y), w, h, m_rows.data());
      }
      // Counts the cut areas, so areas that overlap count twice. A present of one 100 by 50 area
      // in an 800 by 600 frame adds 5000 here and 480000 to the window's pixels below.
      m_totals.presented_pixels += std::uint64_t{w} * h;
    }
    m_totals.window_pixels += std::uint64_t{size.width} * size.height;
    m_window->sync();
  }

  // Null for a headless surface; `acquire` then skips the window checks.
  std::shared_ptr<gpu::gl::X11Window> m_window;
  mutable std::mutex m_mutex;
  std::optional<gpu::SurfaceConfiguration> m_config;
  std::shared_ptr<gpu::Texture> m_texture;
  std::optional<gpu::gl::X11Window::State> m_window_state;
  bool m_presented = false;
  std::vector<std::uint8_t> m_rows;  // reused between presents
  PresentTotals m_totals;
};

class SoftAdapter final : public gpu::Adapter {
 public:
  explicit SoftAdapter(unsigned threads) : m_threads(threads) {}
  // The backend named here is the one `SoftInstance::backends` lists, so the two must change
  // together.
  gpu::AdapterInfo info() const override {
    return {gpu::Backend::Noop, "qim CPU renderer", "qim", "", gpu::DeviceType::Cpu};
  }
  gpu::Limits limits() const override { return {}; }
  gpu::SurfaceCapabilities capabilities(const gpu::Surface&) const override {
    // Blue first, as the window's pixels are: a frame is put as it stands.
    return {{gpu::TextureFormat::Bgra8UnormSrgb, gpu::TextureFormat::Bgra8Unorm, gpu::TextureFormat::Rgba8UnormSrgb,
             gpu::TextureFormat::Rgba8Unorm},
            {gpu::PresentMode::Fifo, gpu::PresentMode::Immediate},
            {gpu::AlphaMode::Opaque},
            gpu::usage::kRenderAttachment | gpu::usage::kCopySrc | gpu::usage::kCopyDst};
  }
  // The limits asked for become the device's limits as they stand.
  Result<std::shared_ptr<gpu::Device>> request_device(const gpu::DeviceDescriptor& d) override {
    return create_soft_device(d.required_limits, m_threads);
  }

 private:
  unsigned m_threads;
};

class SoftInstance final : public gpu::Instance {
 public:
  explicit SoftInstance(unsigned threads) : m_threads(threads) {}
  gpu::BackendSet backends() const override { return gpu::BackendSet::only(gpu::Backend::Noop); }
  // Each step that cannot go on returns an error, so a caller never gets a surface that could not
  // show its frames. Whether the window takes pixels is tested here because `show` would otherwise
  // return without drawing or reporting anything.
  Result<std::shared_ptr<gpu::Surface>> create_surface(const gpu::NativeWindow& window) override {
    const std::optional<void*> handle = window.native_handle();
    if (!handle || !*handle) return fail("window handle unavailable on this thread");
    std::string why;
    auto x11 = gpu::gl::X11Window::open(*handle, &why);
    if (!x11) return fail(why);
    if (!x11->takes_pixels()) return fail("the window cannot take pixels from memory");
    // The background is handed over before the first frame maps the window.
    if (auto rgb = window.background()) x11->set_background(*rgb);
    return std::shared_ptr<gpu::Surface>(std::make_shared<SoftSurface>(std::move(x11)));
  }
  Result<std::shared_ptr<gpu::Surface>> create_headless_surface() override {
    return std::shared_ptr<gpu::Surface>(std::make_shared<SoftSurface>(nullptr));
  }
  // The options are not read: there is one kind of adapter, and this never returns null.
  std::shared_ptr<gpu::Adapter> request_adapter(const gpu::AdapterOptions&) override {
    return std::make_shared<SoftAdapter>(m_threads);
  }

 private:
  unsigned m_threads;
};

}  // namespace

std::shared_ptr<gpu::Instance> create_soft_instance(unsigned threads) { return std::make_shared<SoftInstance>(threads); }

}  // namespace qim::vantrel_renderer::soft
