#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/window.h"
#include "platform/events/runtime_event.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_renderer/program_warm_up.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_binding.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "vantrel_renderer/runtime_renderer_surface.h"
#include "vantrel_renderer/scene_prepare/controller_scene_source.h"
#include "vantrel_renderer/scene_prepare/frame_prepare_scene.h"
#include "vantrel_renderer/scene_prepare/render_items.h"
#include "vantrel_renderer/soft/soft_instance.h"
#include "vantrel_renderer/soft/take_over_rule.h"

namespace qim::vantrel_renderer {

namespace rp = vantrel_app::renderer_port;

namespace {

std::atomic<std::uint64_t> g_next_context{1};

struct PortInstance final : rp::GpuInstance {
  std::shared_ptr<gpu::Instance> instance;
};

/// The platform window as the GPU layer needs it; the dispatch keeps the window alive.
class PlatformWindow final : public gpu::NativeWindow {
 public:
  PlatformWindow(platform::Window& w, std::optional<std::array<float, 3>> background)
      : m_window(&w), m_background(background) {}
  gpu::Extent client_size() const override {
    const auto size = m_window->inner_size();
    return {size.width, size.height};
  }
  std::optional<void*> native_handle() const override {
    void* handle = m_window->native_window();
    if (!handle) return std::nullopt;
    return handle;
  }
  std::optional<std::array<std::uint8_t, 3>> background() const override {
    if (!m_background) return std::nullopt;
    // The theme's colour is linear; the screen wants it encoded.
    const std::array<double, 4> encoded = clear_colour_for_target(*m_background, false);
    return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(std::lround(encoded[0] * 255)),
                                       static_cast<std::uint8_t>(std::lround(encoded[1] * 255)),
                                       static_cast<std::uint8_t>(std::lround(encoded[2] * 255))};
  }

 private:
  platform::Window* m_window;
  std::optional<std::array<float, 3>> m_background;
};

// The port's base classes share names with ours, so ours are spelled in full.
struct PortSurface final : rp::RenderSurface {
  vantrel_renderer::RenderSurface surface;
  /// The same window drawn on the CPU, for a first frame that need not wait
  /// for the GPU device; absent when that device is ready or cannot help.
  std::optional<vantrel_renderer::RenderSurface> first_frame;
};

struct PortScene final : rp::PreparedScene {
  vantrel_renderer::PreparedScene scene;
};

struct PortSceneCache final : rp::SceneCache {
  std::optional<vantrel_renderer::PreparedScene> cache;
  RenderItemPayloads payloads;
};

rp::FrameOutcome outcome_of(FrameOutcome o) { return static_cast<rp::FrameOutcome>(static_cast<std::uint8_t>(o)); }

class GpuRenderer final : public rp::Renderer {
 public:
  using MakeContext = std::function<Result<RenderContext>()>;
  /// How the GPU's context takes over from one on the CPU (the rule's
  /// TakeOverRule): `cpu_presented` runs once the CPU's has presented a
  /// frame, `ready` says whether the GPU's device is prepared and
  /// `keep_small` whether it is a software rasteriser; `make` makes the
  /// GPU's context when the rule says the GPU takes over. `repaint` asks
  /// for a frame of the whole window (from any thread): the device is
  /// ready and the page rests, so that frame is the GPU's.
  struct TakeOver {
    MakeContext make;
    std::function<void()> cpu_presented;
    std::function<bool()> ready;
    std::function<bool()> keep_small;
    std::function<void()> repaint;
  };
  /// `presented` runs once, after the first frame the GPU presented. With
  /// `gpu` set, `context` draws on the CPU until the GPU takes over.
  GpuRenderer(RenderContext context, std::shared_ptr<BindingState> state, rp::ViewportCell viewport,
              std::shared_ptr<rp::DeviceHealth> port_health, std::function<void()> presented, TakeOver gpu = {})
      : m_context(std::move(context)),
        m_state(std::move(state)),
        m_viewport(std::move(viewport)),
        m_port_health(std::move(port_health)),
        m_first_presented(std::move(presented)),
        m_gpu(std::move(gpu)) {
    if (m_gpu.make && m_gpu.ready && m_gpu.repaint) m_watcher = std::thread([this] { watch_for_rest(); });
  }

  ~GpuRenderer() override { stop_watching(); }

  tl::expected<rp::FrameReport, std::string> render_frame(const rp::RenderInput& input) override {
    const auto now = std::chrono::steady_clock::now();
    if (m_gpu.make) {
      const bool rested = now - std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(
                                    m_last_cpu_frame.load(std::memory_order_relaxed))) >= kRest;
      if (m_rule.gpu_takes_over(!m_gpu.ready || m_gpu.ready(), m_gpu.keep_small && m_gpu.keep_small(), rested)) {
        if (auto taken = take_over(); !taken) return tl::unexpected(taken.error());
      } else {
        bool wake = false;
        {
          std::lock_guard lock(m_watch_mutex);
          m_last_cpu_frame.store(now.time_since_epoch().count(), std::memory_order_relaxed);
          wake = m_watch_asleep;
        }
        if (wake) m_watch_changed.notify_all();
      }
    }
    const rp::FrameId id{input.surface_generation, input.viewport_generation, input.frame_sequence};
    rp::FrameReport report;
    report.surface_state = {id, input.frame.controller_instance, input.frame.scene_generation, rp::SurfaceState::NotShown};
    if (m_viewport && m_viewport->load() != input.viewport_generation) {
      report.outcome = rp::FrameOutcome::Skipped;  // a newer viewport is on its way
      return report;
    }
    RenderFrameRequest request;
    const auto* scene = dynamic_cast<const PortScene*>(input.frame.scene.get());
    if (scene) request.scene = scene->scene;
    request.replay = scene == nullptr;
    request.idle_generation = input.settle_counter;
    request.scene_reset_generation = input.view_rebuild_counter;
    request.interactive = input.interactive_move;
    request.key = {0, input.surface_generation, input.viewport_generation};
    auto result = renderer_render_frame(*m_context.renderer, std::move(request));
    if (auto* loss = std::get_if<interop::DeviceLossRecord>(&result)) {
      m_port_health->record_loss({loss->message, loss->recoverable});
      return tl::unexpected(loss->message);
    }
    const RenderFrameReport& r = std::get<RenderFrameReport>(result);
    report.outcome = outcome_of(r.outcome);
    report.batch_count = r.batches;
    // Totals since the start, across the change from the CPU's surface to the GPU's.
    report.statistics.presented_pixels = m_earlier.presented_pixels + r.presented_pixels;
    report.statistics.window_pixels = m_earlier.window_pixels + r.window_pixels;
    // Every frame the renderer handled reports its outcome, so the dispatch
    // can reconfigure, back off or recover.
    report.submitted = id;
    if (r.outcome == FrameOutcome::Presented || r.outcome == FrameOutcome::PresentedSuboptimal) {
      report.shown = id;
      report.surface_state.state = rp::SurfaceState::Shown;
      if (!m_gpu.make) {
        if (m_first_presented) std::exchange(m_first_presented, nullptr)();
      } else {
        const bool first = !m_rule.any_presented();
        m_rule.presented(r.presented_pixels, r.window_pixels);
        if (first && m_gpu.cpu_presented) m_gpu.cpu_presented();
      }
    }
    if (!m_context.renderer->surface) report.surface_state.state = rp::SurfaceState::Absent;
    if (auto loss = m_context.renderer->context.health->lost_reason()) m_port_health->record_loss({loss->message, loss->recoverable});
    return report;
  }

  tl::expected<void, std::string> apply_surface_message(rp::SurfaceMessage message) override {
    // A surface the window changed to is the GPU's to draw.
    if (m_gpu.make) {
      if (auto taken = take_over(); !taken) return tl::unexpected(taken.error());
    }
    vantrel_renderer::Renderer& r = *m_context.renderer;
    if (auto* attach = std::get_if<rp::AttachSurface>(&message)) {
      auto* port = dynamic_cast<PortSurface*>(attach->surface.get());
      if (!port) return tl::unexpected(std::string("surface attach: surface binding belongs to a different renderer instance"));
      m_state->surface_generation = attach->surface_generation;
      SurfaceBinding binding{port->surface.surface, port->surface.window, &r, m_state, port->surface.width,
                             port->surface.height};
      return renderer_apply_surface_command(r, AttachSurface{0, std::move(binding)});
    }
    return renderer_apply_surface_command(r, DetachSurface{});
  }

  bool uses_shared_textures() const override { return !m_context.renderer->shared_texture_images.empty(); }
  std::uint64_t shared_texture_generation() const override { return m_context.renderer->texture_generation; }

 private:
  /// The GPU's context replaces the CPU's (waiting for the device if it is
  /// still being prepared).
  tl::expected<void, std::string> take_over() {
    stop_watching();
    auto made = std::exchange(m_gpu, TakeOver{}).make();
    if (!made) return tl::unexpected(rp::error_chain_text(made.error()));
    if (m_context.surface) m_earlier = m_context.surface->present_totals();
    m_context = std::move(*made);
    return {};
  }

  RenderContext m_context;
  std::shared_ptr<BindingState> m_state;
  rp::ViewportCell m_viewport;
  std::shared_ptr<rp::DeviceHealth> m_port_health;
  std::function<void()> m_first_presented;
  /// A page that drew no frame for this long rests.
  static constexpr std::chrono::milliseconds kRest{100};

  /// On its own thread while the CPU draws: once the device is ready and
  /// the page rests, asks for the frame the GPU takes over at; a page that
  /// rests would otherwise keep the CPU's pixels until it next changes.
  void watch_for_rest() {
    std::unique_lock lock(m_watch_mutex);
    std::int64_t asked_after = -1;  // the frame after which a repaint was asked for
    while (!m_watch_stopping) {
      if (m_last_cpu_frame.load(std::memory_order_relaxed) == asked_after) {
        // Asked already: nothing to do until the CPU draws again (a hidden
        // window draws nothing, and then this thread sleeps).
        m_watch_asleep = true;
        m_watch_changed.wait(lock, [&] {
          return m_watch_stopping || m_last_cpu_frame.load(std::memory_order_relaxed) != asked_after;
        });
        m_watch_asleep = false;
        continue;
      }
      m_watch_changed.wait_for(lock, kRest / 2);
      if (m_watch_stopping || !m_gpu.ready()) continue;
      const std::int64_t last = m_last_cpu_frame.load(std::memory_order_relaxed);
      const auto since = std::chrono::steady_clock::now() -
                         std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(last));
      if (since >= kRest) {
        asked_after = last;
        m_gpu.repaint();
      }
    }
  }
  void stop_watching() {
    {
      std::lock_guard lock(m_watch_mutex);
      m_watch_stopping = true;
    }
    m_watch_changed.notify_all();
    if (m_watcher.joinable()) m_watcher.join();
  }

  TakeOver m_gpu;
  soft::TakeOverRule m_rule;
  /// When the CPU last drew a frame (steady clock ticks).
  std::atomic<std::int64_t> m_last_cpu_frame{std::chrono::steady_clock::now().time_since_epoch().count()};
  std::mutex m_watch_mutex;
  std::condition_variable m_watch_changed;
  bool m_watch_stopping = false;
  bool m_watch_asleep = false;  // waiting for the CPU's next frame, which wakes it
  std::thread m_watcher;
  gpu::Surface::PresentTotals m_earlier;  // what the CPU's surface presented
};

class GpuRendererServices final : public rp::RendererServices {
 public:
  explicit GpuRendererServices(GpuRendererOptions options) : m_options(std::move(options)) {
    interop::set_device_state_notifier([](std::uint64_t context, bool healthy) {
      vantrel_app::runtime_post_event(vantrel_app::RuntimeEvent::gpu_device(
          healthy ? vantrel_app::GpuDeviceReason::RendererHealthy : vantrel_app::GpuDeviceReason::DeviceError, context));
    });
  }

  void warm_up() override {
    if (!m_warm_up) m_warm_up = std::make_shared<ProgramWarmUp>();
  }

  rp::GpuContext gpu_instance_create() override {
    auto instance = std::make_shared<PortInstance>();
    instance->instance = vantrel_renderer::gpu_instance_create();
    return {std::move(instance), std::make_shared<rp::DeviceHealth>(), g_next_context.fetch_add(1)};
  }

  Result<std::unique_ptr<rp::RenderSurface>> render_surface_create(platform::Window& window,
                                                                   const rp::GpuContext& context) override {
    auto* instance = dynamic_cast<PortInstance*>(context.instance.get());
    if (!instance) return fail("failed to create render surface", std::nullopt, "foreign GPU instance");
    auto platform_window = std::make_shared<PlatformWindow>(
        window, m_options.background_colour ? std::optional(m_options.background_colour()) : std::nullopt);
    auto surface = vantrel_renderer::render_surface_create(instance->instance, platform_window);
    if (!surface) return tl::unexpected(surface.error());
    auto port = std::make_unique<PortSurface>();
    port->surface = std::move(*surface);
    // The first window's first frames are drawn on the CPU while the GPU
    // device is prepared, which begins once the first of them is on the
    // screen: loading the driver and its first draw with each program take
    // longer than the page takes to build, and loading it beside that frame
    // slows the frame. Without that, the device is prepared from now on.
    if (m_warm_up && !m_first_frame_offered && !m_warm_up->ended()) {
      m_first_frame_offered = true;
      if (auto cpu = vantrel_renderer::render_surface_create(soft::create_soft_instance(), platform_window))
        port->first_frame = std::move(*cpu);
    }
    if (m_warm_up && !port->first_frame) m_warm_up->begin();
    return std::unique_ptr<rp::RenderSurface>(std::move(port));
  }

  Result<std::unique_ptr<rp::Renderer>> render_context_create(std::unique_ptr<rp::RenderSurface> surface,
                                                              std::uint64_t surface_generation, rp::ViewportCell viewport,
                                                              const rp::GpuContext& context) override {
    auto* port = dynamic_cast<PortSurface*>(surface.get());
    if (!port) return fail("failed to create render surface", std::nullopt, "foreign render surface");
    auto state = std::make_shared<BindingState>();
    state->surface_generation = surface_generation;
    // Each renderer registers under its own id; device events name it.
    const std::uint64_t id = g_next_context.fetch_add(1);
    auto health = std::make_shared<interop::DeviceHealth>();
    // Made once: the window's device takes the context the warm-up prepared,
    // with the first frame's programs and the first pages, and the warm-up
    // makes the other programs once that frame is presented. Where it cannot
    // take the context (a driver that draws into the window itself), it finds
    // each program's binary in the program cache.
    auto presented = [later = std::weak_ptr<ProgramWarmUp>(m_warm_up)] {
      if (auto w = later.lock()) w->first_frame_presented();
    };
    auto gpu = [surface = port->surface, health, id, state, warm_up = m_warm_up] {
      return vantrel_renderer::render_context_create(surface, {health, id, 0, state, [warm_up] {
                                                                if (warm_up) warm_up->wait();
                                                              }});
    };
    if (port->first_frame && m_warm_up && !m_warm_up->ended()) {
      auto cpu = vantrel_renderer::render_context_create(*port->first_frame,
                                                         {health, g_next_context.fetch_add(1), 0, state, nullptr});
      if (cpu)
        return std::unique_ptr<rp::Renderer>(std::make_unique<GpuRenderer>(
            std::move(*cpu), std::move(state), std::move(viewport), context.health, presented,
            // Once the first frame is on the screen the device is prepared,
            // with the programs later frames draw with after the first
            // frame's: the CPU may draw for a while, and the GPU's frame
            // when it takes over would otherwise make them.
            GpuRenderer::TakeOver{gpu,
                                  [warm_up = m_warm_up] {
                                    warm_up->begin();
                                    warm_up->first_frame_presented();
                                  },
                                  [warm_up = m_warm_up] { return warm_up->ended(); },
                                  [warm_up = m_warm_up] { return warm_up->software(); },
                                  [registry = context.texture_registry] {
                                    vantrel_app::runtime_post_event(vantrel_app::RuntimeEvent::gpu_device(
                                        vantrel_app::GpuDeviceReason::RendererHealthy, registry));
                                  }}));
    }
    auto created = gpu();
    if (!created) return tl::unexpected(created.error());
    return std::unique_ptr<rp::Renderer>(std::make_unique<GpuRenderer>(std::move(*created), std::move(state),
                                                                      std::move(viewport), context.health, presented));
  }

  rp::PreparedFrame frame_prepare_scene(std::unique_ptr<rp::SceneCache>& cache, rp::FrameSceneSource& source,
                                        rp::Instant instant) override {
    if (!dynamic_cast<PortSceneCache*>(cache.get())) cache = std::make_unique<PortSceneCache>();
    auto& port_cache = static_cast<PortSceneCache&>(*cache);
    rp::PreparedFrame frame;
    frame.instant = instant;
    frame.controller_instance = source.controller_instance();
    frame.scene_generation = source.scene_generation();
    vantrel_controller::VantrelController* c = source.controller();
    if (!c) return frame;
    const std::array<float, 3> background =
        m_options.background_colour ? m_options.background_colour() : std::array<float, 3>{1, 1, 1};
    ControllerSceneSource scene_source(*c, background, port_cache.payloads);
    auto scene = std::make_shared<PortScene>();
    scene->scene = vantrel_renderer::frame_prepare_scene(port_cache.cache, scene_source, instant);
    frame.width = static_cast<std::uint32_t>(std::max(scene->scene.viewport[0], 0.0f));
    frame.height = static_cast<std::uint32_t>(std::max(scene->scene.viewport[1], 0.0f));
    frame.scale = scene->scene.scale;
    // The controller's state that this frame draws, scroll translations
    // included (the prepared scene counts only changes beyond them).
    frame.scene_generation = c->scene_generation;
    frame.scene = std::move(scene);
    return frame;
  }

  std::uint64_t shared_texture_registry_generation() const override {
    return interop::SharedTextureRegistry::instance().generation();
  }

 private:
  GpuRendererOptions m_options;
  // Started on the UI thread before any render worker exists; read by the workers.
  std::shared_ptr<ProgramWarmUp> m_warm_up;
  bool m_first_frame_offered = false;  // on the UI thread, as surfaces are made
};

}  // namespace

std::shared_ptr<rp::RendererServices> gpu_renderer_services(GpuRendererOptions options) {
  return std::make_shared<GpuRendererServices>(std::move(options));
}

}  // namespace qim::vantrel_renderer
