#pragma once
// A scripted renderer: each rendered frame takes the next scripted outcome
// (Presented when the script is empty) and reports it the way the GPU
// renderer does. Creation failures and surface-message failures are scripted
// too. Safe to drive from a render worker.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "vantrel_renderer/renderer_port/renderer_port.h"

namespace qim::vantrel_app::testing {

namespace rp = renderer_port;

struct RendererScript {
  std::mutex mutex;
  std::condition_variable changed;
  /// Per frame: an outcome, or an error text when `error` is set.
  struct Step {
    rp::FrameOutcome outcome = rp::FrameOutcome::Presented;
    std::string error;
    bool surface_progress = false;
    bool throw_exception = false;  // a renderer bug: the worker must not freeze the window
  };
  std::deque<Step> steps;
  int surface_failures = 0;   // the next N surface creations fail
  int context_failures = 0;   // the next N renderer creations fail
  std::string surface_message_error;  // when set, surface messages fail with it
  bool block_rendering = false;       // the worker waits inside render_frame while set

  int instances_created = 0;
  int surfaces_created = 0;
  int contexts_created = 0;
  int renderers_dropped = 0;
  std::vector<rp::RenderInput> rendered;
  std::vector<std::string> surface_messages;
  std::uint64_t next_registry = 1;

  std::size_t rendered_count() {
    std::lock_guard lock(mutex);
    return rendered.size();
  }
};

class FakeSurface : public rp::RenderSurface {};
class FakeScene : public rp::PreparedScene {};
class FakeInstance : public rp::GpuInstance {};

class FakeRenderer : public rp::Renderer {
 public:
  FakeRenderer(std::shared_ptr<RendererScript> script, rp::ViewportCell viewport, std::uint64_t surface_generation)
      : m_script(std::move(script)), m_viewport(std::move(viewport)), m_surface(surface_generation) {}
  ~FakeRenderer() override {
    std::lock_guard lock(m_script->mutex);
    ++m_script->renderers_dropped;
  }

  tl::expected<rp::FrameReport, std::string> render_frame(const rp::RenderInput& input) override {
    std::unique_lock lock(m_script->mutex);
    m_script->changed.wait(lock, [&] { return !m_script->block_rendering; });
    m_script->rendered.push_back(input);
    RendererScript::Step step;
    if (!m_script->steps.empty()) {
      step = m_script->steps.front();
      m_script->steps.pop_front();
    }
    m_script->changed.notify_all();
    if (step.throw_exception) throw std::runtime_error("index out of range");
    if (!step.error.empty()) return tl::unexpected(step.error);
    const rp::FrameId id{input.surface_generation, input.viewport_generation, input.frame_sequence};
    rp::FrameReport report;
    report.submitted = id;
    report.outcome = step.outcome;
    report.batch_count = 3;
    report.surface_progress = step.surface_progress;
    const bool shown = step.outcome == rp::FrameOutcome::Presented ||
                       step.outcome == rp::FrameOutcome::PresentedSuboptimal;
    if (shown) {
      report.shown = id;
      report.surface_state = {id, input.frame.controller_instance, input.frame.scene_generation,
                              rp::SurfaceState::Shown};
    }
    return report;
  }

  tl::expected<void, std::string> apply_surface_message(rp::SurfaceMessage message) override {
    std::lock_guard lock(m_script->mutex);
    const bool attach = std::holds_alternative<rp::AttachSurface>(message);
    m_script->surface_messages.push_back(attach ? "attach " + std::to_string(std::get<rp::AttachSurface>(message).surface_generation)
                                                : "release");
    m_script->changed.notify_all();
    if (!m_script->surface_message_error.empty()) return tl::unexpected(m_script->surface_message_error);
    if (attach) m_surface = std::get<rp::AttachSurface>(message).surface_generation;
    return {};
  }

 private:
  std::shared_ptr<RendererScript> m_script;
  rp::ViewportCell m_viewport;
  std::uint64_t m_surface;
};

class FakeRendererServices : public rp::RendererServices {
 public:
  explicit FakeRendererServices(std::shared_ptr<RendererScript> script) : m_script(std::move(script)) {}

  rp::GpuContext gpu_instance_create() override {
    std::lock_guard lock(m_script->mutex);
    ++m_script->instances_created;
    return {std::make_shared<FakeInstance>(), std::make_shared<rp::DeviceHealth>(), m_script->next_registry++};
  }
  Result<std::unique_ptr<rp::RenderSurface>> render_surface_create(platform::Window&, const rp::GpuContext&) override {
    std::lock_guard lock(m_script->mutex);
    if (m_script->surface_failures > 0) {
      --m_script->surface_failures;
      return fail("failed to create render surface");
    }
    ++m_script->surfaces_created;
    return std::unique_ptr<rp::RenderSurface>(std::make_unique<FakeSurface>());
  }
  Result<std::unique_ptr<rp::Renderer>> render_context_create(std::unique_ptr<rp::RenderSurface>, std::uint64_t generation,
                                                              rp::ViewportCell viewport, const rp::GpuContext&) override {
    {
      std::lock_guard lock(m_script->mutex);
      if (m_script->context_failures > 0) {
        --m_script->context_failures;
        return fail("no GPU adapter", std::nullopt, "adapter request failed");
      }
      ++m_script->contexts_created;
    }
    return std::unique_ptr<rp::Renderer>(std::make_unique<FakeRenderer>(m_script, std::move(viewport), generation));
  }
  rp::PreparedFrame frame_prepare_scene(std::unique_ptr<rp::SceneCache>&, rp::FrameSceneSource& source,
                                        rp::Instant instant) override {
    rp::PreparedFrame frame;
    frame.scene = std::make_shared<FakeScene>();
    frame.instant = instant;
    frame.controller_instance = source.controller_instance();
    frame.scene_generation = source.scene_generation();
    return frame;
  }

 private:
  std::shared_ptr<RendererScript> m_script;
};

/// A controller stand-in with a settable scene generation.
class FakeSceneSource : public rp::FrameSceneSource {
 public:
  std::uint64_t controller_instance() const override { return instance; }
  std::uint64_t scene_generation() const override { return generation; }
  vantrel_controller::VantrelController* controller() override { return nullptr; }
  std::uint64_t instance = 1;
  std::uint64_t generation = 1;
};

}  // namespace qim::vantrel_app::testing
