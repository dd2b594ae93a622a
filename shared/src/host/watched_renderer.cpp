#include "host/watched_renderer.h"

#include "vantrel_app/renderer_port/renderer_port.h"

namespace qim_app_shared::host {

namespace rp = qim::vantrel_app::renderer_port;
namespace rt = qim::vantrel_app::runtime;

namespace {

class WatchedRenderer final : public rp::RendererServices {
 public:
  WatchedRenderer(std::shared_ptr<rp::RendererServices> inner, PreparedFrameWatcher watcher)
      : m_inner(std::move(inner)), m_watcher(std::move(watcher)) {}
  rp::GpuContext gpu_instance_create() override { return m_inner->gpu_instance_create(); }
  qim::Result<std::unique_ptr<rp::RenderSurface>> render_surface_create(qim::platform::Window& window,
                                                                       const rp::GpuContext& context) override {
    return m_inner->render_surface_create(window, context);
  }
  qim::Result<std::unique_ptr<rp::Renderer>> render_context_create(std::unique_ptr<rp::RenderSurface> surface,
                                                                  std::uint64_t surface_generation,
                                                                  rp::ViewportCell viewport,
                                                                  const rp::GpuContext& context) override {
    return m_inner->render_context_create(std::move(surface), surface_generation, std::move(viewport), context);
  }
  rp::PreparedFrame frame_prepare_scene(std::unique_ptr<rp::SceneCache>& cache, rp::FrameSceneSource& source,
                                        rt::Instant instant) override {
    rp::PreparedFrame frame = m_inner->frame_prepare_scene(cache, source, instant);
    m_watcher(source);
    return frame;
  }
  std::uint64_t shared_texture_registry_generation() const override {
    return m_inner->shared_texture_registry_generation();
  }

 private:
  std::shared_ptr<rp::RendererServices> m_inner;
  PreparedFrameWatcher m_watcher;
};

}  // namespace

std::shared_ptr<rp::RendererServices> watch_prepared_frames(std::shared_ptr<rp::RendererServices> inner,
                                                            PreparedFrameWatcher watcher) {
  return std::make_shared<WatchedRenderer>(std::move(inner), std::move(watcher));
}

}  // namespace qim_app_shared::host
