/*
 * Wraps renderer services so that watchers hear of frames while the wrapped objects do the work.
 * Prepared frames are reported by the services wrapper itself, right after the scene is prepared.
 * Presented frames are known only to the renderers that the services create, so each of those gets
 * a wrapper of its own when a watcher for them is set. Results and errors pass through unchanged.
 */
#include "host/watched_renderer.h"

#include "vantrel_renderer/renderer_port/renderer_port.h"

namespace qim_app_shared::host {

namespace rp = qim::vantrel_app::renderer_port;
namespace rt = qim::vantrel_app::runtime;

namespace {

// Owns the renderer it wraps and calls its watcher without testing it, so it must be built with a
// watcher that is set.
class PresentWatchingRenderer final : public rp::Renderer {
 public:
  PresentWatchingRenderer(std::unique_ptr<rp::Renderer> inner, PresentedFrameWatcher presented)
      : m_inner(std::move(inner)), m_presented(std::move(presented)) {}
  tl::expected<rp::FrameReport, std::string> render_frame(const rp::RenderInput& input) override {
    auto report = m_inner->render_frame(input);
    // A failed render has no report, and a frame that was rendered but not shown has one with
    // `shown` false; the watcher is told of neither.
    if (report && report->shown) m_presented(input.frame, report->statistics);
    return report;
  }
  tl::expected<void, std::string> apply_surface_message(rp::SurfaceMessage message) override {
    return m_inner->apply_surface_message(std::move(message));
  }
  bool uses_shared_textures() const override { return m_inner->uses_shared_textures(); }
  std::uint64_t shared_texture_generation() const override { return m_inner->shared_texture_generation(); }

 private:
  std::unique_ptr<rp::Renderer> m_inner;
  PresentedFrameWatcher m_presented;
};

class WatchedRenderer final : public rp::RendererServices {
 public:
  WatchedRenderer(std::shared_ptr<rp::RendererServices> inner, PreparedFrameWatcher watcher,
                  PresentedFrameWatcher presented)
      : m_inner(std::move(inner)), m_watcher(std::move(watcher)), m_presented(std::move(presented)) {}
  void warm_up() override { m_inner->warm_up(); }
  rp::GpuContext gpu_instance_create() override { return m_inner->gpu_instance_create(); }
  qim::Result<std::unique_ptr<rp::RenderSurface>> render_surface_create(qim::platform::Window& window,
                                                                       const rp::GpuContext& context) override {
    return m_inner->render_surface_create(window, context);
  }
  qim::Result<std::unique_ptr<rp::Renderer>> render_context_create(std::unique_ptr<rp::RenderSurface> surface,
                                                                  std::uint64_t surface_generation,
                                                                  rp::ViewportCell viewport,
                                                                  const rp::GpuContext& context) override {
    auto created = m_inner->render_context_create(std::move(surface), surface_generation, std::move(viewport), context);
    // An error goes back as it came. Without a presented watcher the renderer is returned
    // unwrapped, because calling an empty `std::function` would throw on its first shown frame.
    if (!created || !m_presented) return created;
    // The watcher is copied, not moved: these services may be asked for another renderer later,
    // which needs it too.
    return std::unique_ptr<rp::Renderer>(std::make_unique<PresentWatchingRenderer>(std::move(*created), m_presented));
  }
  rp::PreparedFrame frame_prepare_scene(std::unique_ptr<rp::SceneCache>& cache, rp::FrameSceneSource& source,
                                        rt::Instant instant) override {
    rp::PreparedFrame frame = m_inner->frame_prepare_scene(cache, source, instant);
    // Runs after the inner call, so the watcher sees the source as preparing the frame left it.
    // The call is untested, so this watcher must be set, and the frame is not returned until it
    // finishes.
    m_watcher(source);
    return frame;
  }
  std::uint64_t shared_texture_registry_generation() const override {
    return m_inner->shared_texture_registry_generation();
  }

 private:
  std::shared_ptr<rp::RendererServices> m_inner;
  PreparedFrameWatcher m_watcher;
  PresentedFrameWatcher m_presented;
};

}  // namespace

std::shared_ptr<rp::RendererServices> watch_prepared_frames(std::shared_ptr<rp::RendererServices> inner,
                                                            PreparedFrameWatcher watcher,
                                                            PresentedFrameWatcher presented) {
  return std::make_shared<WatchedRenderer>(std::move(inner), std::move(watcher), std::move(presented));
}

}  // namespace qim_app_shared::host
