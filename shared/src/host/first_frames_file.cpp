#include "host/first_frames_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "host/watched_renderer.h"
#include "vantrel_renderer/renderer_port/renderer_port.h"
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

  /// Looks for the form in each prepared frame until one held it: the look
  /// reads every widget, so it stops once it has its answer.
  void prepared(const rp::FrameSceneSource& source, const vc::VantrelController* c) {
    std::lock_guard lock(m_mutex);
    if (m_form_scene || !c || !controller_shows_text_field(*c)) return;
    m_form_scene = std::make_pair(source.controller_instance(), source.scene_generation());
  }

  void presented(const rp::PreparedFrame& frame, const rp::FrameStatistics& statistics) {
    const std::string at = wall_clock_text();
    std::lock_guard lock(m_mutex);
    if (statistics.presented_pixels > m_presented_pixels && m_changes_written < kChangesWritten) {
      ++m_changes_written;
      write_line("changed " + at + " " + std::to_string(statistics.presented_pixels - m_presented_pixels));
    }
    m_presented_pixels = std::max(m_presented_pixels, statistics.presented_pixels);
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

  static constexpr int kChangesWritten = 400;

  std::mutex m_mutex;
  int m_fd;
  std::uint64_t m_presented_pixels = 0;
  int m_changes_written = 0;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> m_form_scene;  // controller instance, scene generation
  bool m_presented_written = false;
  bool m_form_written = false;
};

}  // namespace

void record_first_frames_when_asked(std::shared_ptr<rp::RendererServices>& renderer) {
  const char* path = std::getenv("TAVIKCAL_FIRST_FRAMES_FILE");
  if (!path || !*path || !renderer) return;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  auto first = std::make_shared<FirstFrames>(fd);
  renderer = watch_prepared_frames(
      std::move(renderer),
      [first](rp::FrameSceneSource& source) { first->prepared(source, source.controller()); },
      [first](const rp::PreparedFrame& frame, const rp::FrameStatistics& statistics) {
        first->presented(frame, statistics);
      });
}

}  // namespace qim_app_shared::host
