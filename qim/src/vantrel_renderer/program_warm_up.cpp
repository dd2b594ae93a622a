#include "vantrel_renderer/program_warm_up.h"

#include "gpu/gpu.h"
#include "vantrel_renderer/pipeline_set.h"
#include "vantrel_renderer/runtime_renderer_surface.h"

namespace qim::vantrel_renderer {

ProgramWarmUp::ProgramWarmUp() : m_thread([this] { run(); }) {}

ProgramWarmUp::~ProgramWarmUp() { m_thread.join(); }

void ProgramWarmUp::wait_for(std::size_t count) {
  std::unique_lock lock(m_mutex);
  m_done_changed.wait(lock, [this, count] { return m_done || m_made >= count; });
}

void ProgramWarmUp::made(std::size_t count) {
  std::lock_guard lock(m_mutex);
  m_made = count;
  m_done_changed.notify_all();
}

void ProgramWarmUp::run() {
  {
    // The same instance settings (and program cache) as the window's renderer,
    // on a headless surface; everything made here goes at the end of the scope.
    const std::shared_ptr<gpu::Instance> instance = gpu_instance_create();
    auto surface = instance->create_headless_surface();
    std::shared_ptr<gpu::Adapter> adapter =
        surface ? instance->request_adapter({gpu::PowerPreference::HighPerformance, false, surface->get()}) : nullptr;
    if (adapter) {
      gpu::DeviceDescriptor d;
      d.label = "qim program warm-up";
      d.fills_program_cache = true;
      auto device = adapter->request_device(d);
      const auto format = choose_surface_format(adapter->capabilities(**surface).formats);
      PipelineSetHooks hooks;
      hooks.after_each = [this](std::size_t number) { made(number + 1); };
      if (device && format) create_pipeline_set(**device, format->format, hooks);
    }
  }
  std::lock_guard lock(m_mutex);
  m_done = true;
  m_done_changed.notify_all();
}

}  // namespace qim::vantrel_renderer
