#include "vantrel_renderer/program_warm_up.h"

#include "gpu/gpu.h"
#include "vantrel_renderer/glyph_atlas.h"
#include "vantrel_renderer/image_assets.h"
#include "vantrel_renderer/pipeline_set.h"
#include "vantrel_renderer/runtime_renderer_surface.h"

namespace qim::vantrel_renderer {

ProgramWarmUp::ProgramWarmUp() : m_thread([this] { run(); }) {}

ProgramWarmUp::~ProgramWarmUp() { m_thread.join(); }

void ProgramWarmUp::wait() {
  std::unique_lock lock(m_mutex);
  m_done_changed.wait(lock, [this] { return m_done; });
}

void ProgramWarmUp::run() {
  {
    // The same instance settings (and program cache) as the window's renderer,
    // on a headless surface; everything made here is released before the
    // device leaves its context to the window's.
    const std::shared_ptr<gpu::Instance> instance = gpu_instance_create();
    auto surface = instance->create_headless_surface();
    std::shared_ptr<gpu::Adapter> adapter =
        surface ? instance->request_adapter({gpu::PowerPreference::HighPerformance, false, surface->get()}) : nullptr;
    if (adapter) {
      gpu::DeviceDescriptor d;
      d.label = "qim program warm-up";
      d.prepares_window = true;
      auto device = adapter->request_device(d);
      const auto format = choose_surface_format(adapter->capabilities(**surface).formats);
      if (device && format) {
        // Made as the window's renderer makes them; its device takes them.
        // The pages, whose memory the driver clears, are made beside the
        // programs on a device of their own (a context sharing this one's
        // objects). Asking for them here afterwards takes those back (and
        // leaves them again), or makes them where the driver cannot share.
        std::thread beside([&adapter, &d] {
          auto pages = adapter->request_device(d);
          if (!pages) return;
          {
            const auto glyph_page = GlyphAtlases::page_texture(**pages, false);
            const auto image_page = ImageAssets::page_texture(**pages);
          }
          (*pages)->leave_for_window();
        });
        const PipelineSet pipelines = create_pipeline_set(**device, pipeline_target_format(format->format));
        beside.join();
        const auto glyph_page = GlyphAtlases::page_texture(**device, false);
        const auto image_page = ImageAssets::page_texture(**device);
      }
      if (device) (*device)->leave_for_window();
    }
  }
  std::lock_guard lock(m_mutex);
  m_done = true;
  m_done_changed.notify_all();
}

}  // namespace qim::vantrel_renderer
