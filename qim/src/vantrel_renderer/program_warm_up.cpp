#include "vantrel_renderer/program_warm_up.h"

#include <algorithm>
#include <span>

#include "gpu/gpu.h"
#include "vantrel_renderer/glyph_atlas.h"
#include "vantrel_renderer/image_assets.h"
#include "vantrel_renderer/pipeline_set.h"
#include "vantrel_renderer/runtime_renderer_surface.h"

namespace qim::vantrel_renderer {

namespace {

/// The programs a first frame does not need, those a page's later frames
/// are likeliest to draw with first. The two square programs are not among
/// them: the window's renderer makes each after a frame that could have
/// drawn with it, and draws with the general program until then.
constexpr PipelineKind kLaterPipelines[] = {PipelineKind::AlphaMask,     PipelineKind::SolidRect,
                                            PipelineKind::RoundedRect,   PipelineKind::GlyphRgba,
                                            PipelineKind::FilteredImage, PipelineKind::Mesh};
static_assert(std::size(kLaterPipelines) + kFirstFramePipelines.size() + 2 == kPipelineKinds);

}  // namespace

ProgramWarmUp::ProgramWarmUp() : m_thread([this] { run(); }) {}

ProgramWarmUp::~ProgramWarmUp() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_changed.notify_all();
  m_thread.join();
  if (m_rest.joinable()) m_rest.join();
}

void ProgramWarmUp::begin() {
  {
    std::lock_guard lock(m_mutex);
    m_begun = true;
  }
  m_changed.notify_all();
}

bool ProgramWarmUp::wait_for_begin() {
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return m_begun || m_stopping; });
  return m_begun;
}

void ProgramWarmUp::wait() {
  // Whoever waits for the device needs it now.
  begin();
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return m_done; });
}

bool ProgramWarmUp::ended() {
  std::lock_guard lock(m_mutex);
  return m_done;
}

bool ProgramWarmUp::software() {
  std::lock_guard lock(m_mutex);
  return m_software;
}

void ProgramWarmUp::first_frame_presented() {
  {
    std::lock_guard lock(m_mutex);
    m_presented = true;
  }
  m_changed.notify_all();
}

void ProgramWarmUp::wait_for_beside(std::size_t made) {
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [&] { return m_helping.has_value() && (!*m_helping || m_made_beside >= made); });
}

bool ProgramWarmUp::wait_for_first_frame() {
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return m_presented || m_stopping; });
  return !m_stopping;
}

void ProgramWarmUp::run() {
  if (wait_for_begin()) {
    // The same instance settings (and program cache) as the window's renderer,
    // on a headless surface; everything made here is released before the
    // device leaves its context to the window's.
    const std::shared_ptr<gpu::Instance> instance = gpu_instance_create();
    auto surface = instance->create_headless_surface();
    std::shared_ptr<gpu::Adapter> adapter =
        surface ? instance->request_adapter({gpu::PowerPreference::HighPerformance, false, surface->get()}) : nullptr;
    if (adapter) {
      {
        std::lock_guard lock(m_mutex);
        m_software = adapter->info().device_type == gpu::DeviceType::Cpu;
      }
      gpu::DeviceDescriptor d;
      d.label = "qim program warm-up";
      d.prepares_window = true;
      auto device = adapter->request_device(d);
      const auto format = choose_surface_format(adapter->capabilities(**surface).formats);
      if (device && format) {
        const gpu::TextureFormat target = pipeline_target_format(format->format);
        // The first frame's programs after the first, and later the other
        // programs, are made on a device beside this one, whose context
        // shares this one's objects and leaves them to it. It is
        // asked for while this device holds its context, so that it gets a
        // context of its own.
        std::mutex asked_mutex;
        std::condition_variable asked_changed;
        bool asked = false;
        m_rest = std::thread([this, adapter, d, target, &asked_mutex, &asked_changed, &asked] {
          auto beside = adapter->request_device(d);
          {
            std::lock_guard lock(asked_mutex);
            asked = true;
          }
          asked_changed.notify_all();
          {
            std::lock_guard lock(m_mutex);
            m_helping = beside.has_value();
          }
          m_changed.notify_all();
          if (!beside) return;
          {
            // The first frame's programs after the first, made here while
            // the device beside draws with the ones before: each is linked
            // to the end and left to that device's context.
            PipelineSet helping = create_pipeline_layouts(**beside, target);
            for (PipelineKind kind : std::span(kFirstFramePipelines).subspan(1)) {
              pipeline_of(helping, **beside, kind);
              ignore_result((*beside)->poll(gpu::PollType::Wait));
              helping.slot(kind).reset();
              {
                std::lock_guard lock(m_mutex);
                ++m_made_beside;
              }
              m_changed.notify_all();
            }
          }
          if (wait_for_first_frame()) {
            PipelineSet later = create_pipeline_layouts(**beside, target);
            for (PipelineKind kind : kLaterPipelines) {
              {
                std::lock_guard lock(m_mutex);
                if (m_stopping) break;
              }
              pipeline_of(later, **beside, kind);
              // Linked to the end before another context draws with it, then
              // left at once: the window's next frame may want it already.
              ignore_result((*beside)->poll(gpu::PollType::Wait));
              later.slot(kind).reset();
            }
          }
          (*beside)->leave_for_window();
        });
        {
          // Made as the window's renderer makes them; its device takes them.
          PipelineSet first = create_pipeline_layouts(**device, target);
          for (std::size_t i = 0; i < kFirstFramePipelines.size(); ++i) {
            const PipelineKind kind = kFirstFramePipelines[i];
            // From the second on, the device beside makes the program (if
            // there is one) while this one draws with the one before; this
            // one then takes it from what that device left on its context.
            if (i > 0) wait_for_beside(i);
            pipeline_of(first, **device, kind);
            rehearse_draws(first, **device, std::span(&kind, 1));
          }
          const auto glyph_page = GlyphAtlases::page_texture(**device, false);
          const auto image_page = ImageAssets::page_texture(**device);
        }
        std::unique_lock lock(asked_mutex);
        asked_changed.wait(lock, [&] { return asked; });
      }
      if (device) (*device)->leave_for_window();
    }
  }
  std::lock_guard lock(m_mutex);
  m_done = true;
  m_changed.notify_all();
}

}  // namespace qim::vantrel_renderer
