#include "host/first_frames_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "vantrel_app/renderer_port/renderer_port.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::host {

namespace rp = qim::vantrel_app::renderer_port;
namespace vc = qim::vantrel_controller;

bool controller_shows_text_field(const vc::VantrelController& c) {
  using qim::vantrel_widgets::vantrel_text_input::VantrelTextInput;
  const auto shown = [&c](const vc::MountedWidget& field) {
    if (!(field.arranged_rect.width > 0.0f && field.arranged_rect.height > 0.0f)) return false;
    for (const vc::MountedWidget* e = &field; e;) {
      if (!e->visible || !e->layout_visible || !(e->opacity > 0.0f)) return false;
      e = e->parent ? vc::controller_entry(c, *e->parent) : nullptr;
    }
    return true;
  };
  for (const vc::MountedWidget& entry : c.entries) {
    if (entry.widget && entry.widget->type_id() == VantrelTextInput::kTypeId && shown(entry)) return true;
  }
  return false;
}

namespace {

// The first frames of one run. Frames are prepared on the UI thread and
// presented on the render worker, hence the lock.
class FirstFrames {
 public:
  explicit FirstFrames(int fd) : m_fd(fd) {}
  ~FirstFrames() { ::close(m_fd); }
  FirstFrames(const FirstFrames&) = delete;
  FirstFrames& operator=(const FirstFrames&) = delete;

  void prepared(const rp::PreparedFrame& frame, bool holds_form) {
    std::lock_guard lock(m_mutex);
    if (holds_form && !m_form_scene) m_form_scene = std::make_pair(frame.controller_instance, frame.scene_generation);
  }

  void presented(const rp::PreparedFrame& frame) {
    const std::string at = wall_clock_text();
    std::lock_guard lock(m_mutex);
    if (!m_presented_written) {
      m_presented_written = true;
      write_line("presented " + at);
    }
    // A later scene of the same controller still holds the form: the form
    // goes only when the page does, and that takes more than one frame.
    if (!m_form_written && m_form_scene && frame.controller_instance == m_form_scene->first &&
        frame.scene_generation >= m_form_scene->second) {
      m_form_written = true;
      write_line("form " + at);
    }
  }

 private:
  static std::string wall_clock_text() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%09ld", static_cast<long long>(now.tv_sec), now.tv_nsec);
    return text;
  }

  void write_line(const std::string& line) {
    const std::string text = line + "\n";
    // Failure only loses the record, which is all this file is for.
    (void)!::write(m_fd, text.data(), text.size());
  }

  std::mutex m_mutex;
  int m_fd;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> m_form_scene;  // controller instance, scene generation
  bool m_presented_written = false;
  bool m_form_written = false;
};

class WatchedRenderer final : public rp::Renderer {
 public:
  WatchedRenderer(std::unique_ptr<rp::Renderer> inner, std::shared_ptr<FirstFrames> first)
      : m_inner(std::move(inner)), m_first(std::move(first)) {}
  tl::expected<rp::FrameReport, std::string> render_frame(const rp::RenderInput& input) override {
    auto report = m_inner->render_frame(input);
    if (report && report->shown) m_first->presented(input.frame);
    return report;
  }
  tl::expected<void, std::string> apply_surface_message(rp::SurfaceMessage message) override {
    return m_inner->apply_surface_message(std::move(message));
  }
  bool uses_shared_textures() const override { return m_inner->uses_shared_textures(); }
  std::uint64_t shared_texture_generation() const override { return m_inner->shared_texture_generation(); }

 private:
  std::unique_ptr<rp::Renderer> m_inner;
  std::shared_ptr<FirstFrames> m_first;
};

class WatchingServices final : public rp::RendererServices {
 public:
  WatchingServices(std::shared_ptr<rp::RendererServices> inner, std::shared_ptr<FirstFrames> first)
      : m_inner(std::move(inner)), m_first(std::move(first)) {}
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
    if (!created) return created;
    return std::unique_ptr<rp::Renderer>(std::make_unique<WatchedRenderer>(std::move(*created), m_first));
  }
  rp::PreparedFrame frame_prepare_scene(std::unique_ptr<rp::SceneCache>& cache, rp::FrameSceneSource& source,
                                        rp::Instant instant) override {
    rp::PreparedFrame frame = m_inner->frame_prepare_scene(cache, source, instant);
    const vc::VantrelController* c = source.controller();
    m_first->prepared(frame, c && controller_shows_text_field(*c));
    return frame;
  }
  std::uint64_t shared_texture_registry_generation() const override {
    return m_inner->shared_texture_registry_generation();
  }

 private:
  std::shared_ptr<rp::RendererServices> m_inner;
  std::shared_ptr<FirstFrames> m_first;
};

}  // namespace

void record_first_frames_when_asked(std::shared_ptr<rp::RendererServices>& renderer) {
  const char* path = std::getenv("TAVIKCAL_FIRST_FRAMES_FILE");
  if (!path || !*path || !renderer) return;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  renderer = std::make_shared<WatchingServices>(std::move(renderer), std::make_shared<FirstFrames>(fd));
}

}  // namespace qim_app_shared::host
