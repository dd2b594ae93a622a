#include "vantrel_app/clear_renderer/clear_renderer.h"

#include <atomic>

#include "gpu/commands.h"
#include "gpu/gpu.h"
#include "platform/window.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_app::clear_renderer {
namespace {

namespace rp = renderer_port;

std::atomic<std::uint64_t> g_next_registry{1};

class Instance : public rp::GpuInstance {
 public:
  explicit Instance(std::shared_ptr<gpu::Instance> instance) : gpu(std::move(instance)) {}
  std::shared_ptr<gpu::Instance> gpu;
};

class WindowHandle : public gpu::NativeWindow {
 public:
  explicit WindowHandle(platform::Window& window) : m_window(window) {}
  gpu::Extent client_size() const override {
    const platform::PhysicalSize size = m_window.inner_size();
    return gpu::Extent{size.width, size.height};
  }
  std::optional<void*> native_handle() const override { return m_window.native_window(); }

 private:
  platform::Window& m_window;
};

class Surface : public rp::RenderSurface {
 public:
  Surface(std::shared_ptr<gpu::Surface> s, std::shared_ptr<gpu::Instance> owner, platform::PhysicalSize size)
      : surface(std::move(s)), instance(std::move(owner)), initial_size(size) {}
  std::shared_ptr<gpu::Surface> surface;
  std::shared_ptr<gpu::Instance> instance;  // the context it was made from
  platform::PhysicalSize initial_size;
};

class ClearScene : public rp::PreparedScene {};

class Renderer : public rp::Renderer {
 public:
  Renderer(std::shared_ptr<gpu::Device> device, std::shared_ptr<gpu::Adapter> adapter, std::unique_ptr<Surface> surface,
           std::uint64_t generation, rp::ViewportCell viewport, std::array<double, 4> colour)
      : m_device(std::move(device)),
        m_adapter(std::move(adapter)),
        m_surface(std::move(surface)),
        m_generation(generation),
        m_viewport(std::move(viewport)),
        m_colour(colour) {
    configure(m_surface->initial_size.width, m_surface->initial_size.height);
  }

  tl::expected<rp::FrameReport, std::string> render_frame(const rp::RenderInput& input) override {
    rp::FrameReport report;
    const rp::FrameId id{input.surface_generation, input.viewport_generation, input.frame_sequence};
    report.submitted = id;
    if (!m_surface || input.surface_generation != m_generation || input.viewport_generation != m_viewport->load()) {
      report.outcome = rp::FrameOutcome::Skipped;
      return report;
    }
    if (input.frame.width != 0 && input.frame.height != 0 &&
        (input.frame.width != m_width || input.frame.height != m_height)) {
      configure(input.frame.width, input.frame.height);
    }
    gpu::SurfaceTexture target = m_surface->surface->acquire();
    switch (target.status) {
      case gpu::AcquireStatus::Success:
      case gpu::AcquireStatus::Suboptimal:
        break;
      case gpu::AcquireStatus::Outdated:
        report.outcome = rp::FrameOutcome::NeedsReconfigure;
        return report;
      case gpu::AcquireStatus::Timeout:
      case gpu::AcquireStatus::Occluded:
        report.outcome = rp::FrameOutcome::Skipped;
        return report;
      case gpu::AcquireStatus::Lost:
      case gpu::AcquireStatus::Validation:
        report.outcome = rp::FrameOutcome::RendererLost;
        return report;
    }
    gpu::CommandEncoder encoder("qim clear frame");
    {
      auto pass = encoder.begin_render_pass(gpu::BeginRenderPass{
          .label = "qim clear pass", .target = m_device->create_view(target.texture, {}), .clear = m_colour});
    }
    m_device->queue().submit({encoder.finish()});
    m_surface->surface->present();
    report.shown = id;
    report.surface_state = {id, input.frame.controller_instance, input.frame.scene_generation, rp::SurfaceState::Shown};
    report.outcome = target.status == gpu::AcquireStatus::Suboptimal ? rp::FrameOutcome::PresentedSuboptimal
                                                                     : rp::FrameOutcome::Presented;
    return report;
  }

  tl::expected<void, std::string> apply_surface_message(rp::SurfaceMessage message) override {
    if (std::holds_alternative<rp::ReleaseSurface>(message)) {
      m_surface.reset();
      return {};
    }
    auto& attach = std::get<rp::AttachSurface>(message);
    auto* surface = dynamic_cast<Surface*>(attach.surface.get());
    if (surface == nullptr) return tl::unexpected(std::string("surface binding belongs to a different renderer instance"));
    attach.surface.release();
    m_surface.reset(surface);
    m_generation = attach.surface_generation;
    configure(surface->initial_size.width, surface->initial_size.height);
    return {};
  }

 private:
  void configure(std::uint32_t width, std::uint32_t height) {
    if (!m_surface) return;
    gpu::SurfaceConfiguration config;
    const gpu::SurfaceCapabilities caps = m_adapter->capabilities(*m_surface->surface);
    if (!caps.formats.empty()) config.format = caps.formats.front();
    config.width = std::max(width, 1u);
    config.height = std::max(height, 1u);
    m_surface->surface->configure(*m_device, config);
    m_width = config.width;
    m_height = config.height;
  }

  std::shared_ptr<gpu::Device> m_device;
  std::shared_ptr<gpu::Adapter> m_adapter;
  std::unique_ptr<Surface> m_surface;
  std::uint64_t m_generation;
  rp::ViewportCell m_viewport;
  std::array<double, 4> m_colour;
  std::uint32_t m_width = 0;
  std::uint32_t m_height = 0;
};

class Services : public rp::RendererServices {
 public:
  explicit Services(std::array<double, 4> colour) : m_colour(colour) {}

  rp::GpuContext gpu_instance_create() override {
    auto instance = gpu::create_instance(gpu::apply_environment_overrides(gpu::InstanceDescriptor{}));
    return {std::make_shared<Instance>(std::move(instance)), std::make_shared<rp::DeviceHealth>(), g_next_registry++};
  }

  Result<std::unique_ptr<rp::RenderSurface>> render_surface_create(platform::Window& window,
                                                                   const rp::GpuContext& context) override {
    auto* instance = dynamic_cast<Instance*>(context.instance.get());
    if (instance == nullptr || !instance->gpu) return fail("failed to create render surface");
    WindowHandle handle(window);
    auto surface = instance->gpu->create_surface(handle);
    if (!surface) return fail("failed to create render surface", std::nullopt, rp::error_chain_text(surface.error()));
    return std::unique_ptr<rp::RenderSurface>(std::make_unique<Surface>(*surface, instance->gpu, window.inner_size()));
  }

  Result<std::unique_ptr<rp::Renderer>> render_context_create(std::unique_ptr<rp::RenderSurface> surface,
                                                              std::uint64_t generation, rp::ViewportCell viewport,
                                                              const rp::GpuContext& context) override {
    auto* own = dynamic_cast<Surface*>(surface.get());
    if (own == nullptr) return fail("surface binding belongs to a different renderer instance");
    surface.release();
    std::unique_ptr<Surface> owned(own);
    gpu::AdapterOptions options;
    options.compatible_surface = owned->surface.get();
    auto adapter = owned->instance->request_adapter(options);
    if (!adapter) return fail("failed to find a GPU adapter");
    auto device = adapter->request_device(gpu::DeviceDescriptor{.label = "qim device", .required_limits = {}});
    if (!device) return tl::unexpected(device.error());
    std::weak_ptr<rp::DeviceHealth> health = context.health;
    (*device)->set_device_lost_callback([health](gpu::DeviceLostReason, std::string message) {
      if (auto h = health.lock()) h->record_loss({std::move(message), true});
    });
    return std::unique_ptr<rp::Renderer>(
        std::make_unique<Renderer>(*device, adapter, std::move(owned), generation, std::move(viewport), m_colour));
  }

  rp::PreparedFrame frame_prepare_scene(std::unique_ptr<rp::SceneCache>&, rp::FrameSceneSource& source,
                                        rp::Instant instant) override {
    rp::PreparedFrame frame;
    frame.scene = std::make_shared<ClearScene>();
    frame.instant = instant;
    frame.controller_instance = source.controller_instance();
    frame.scene_generation = source.scene_generation();
    if (auto* controller = source.controller()) {
      frame.width = static_cast<std::uint32_t>(controller->viewport.width);
      frame.height = static_cast<std::uint32_t>(controller->viewport.height);
      frame.scale = controller->viewport.scale;
    }
    return frame;
  }

 private:
  std::array<double, 4> m_colour;
};

}  // namespace

std::shared_ptr<renderer_port::RendererServices> make_clear_renderer(std::array<double, 4> colour) {
  return std::make_shared<Services>(colour);
}

}  // namespace qim::vantrel_app::clear_renderer
