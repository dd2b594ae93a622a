#include "host/frame_count_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "host/host.h"
#include "host/watched_renderer.h"
#include "vantrel_renderer/renderer_port/renderer_port.h"

namespace qim_app_shared::host {

namespace rp = qim::vantrel_app::renderer_port;
namespace rt = qim::vantrel_app::runtime;

FrameCountFile::FrameCountFile(const std::string& path)
    : m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {
  std::lock_guard lock(m_mutex);
  write_locked();
}

FrameCountFile::~FrameCountFile() {
  if (m_fd >= 0) ::close(m_fd);
}

void FrameCountFile::host_frame() {
  std::lock_guard lock(m_mutex);
  ++m_host;
  write_locked();
}

void FrameCountFile::drawn_frame() {
  std::lock_guard lock(m_mutex);
  ++m_drawn;
  write_locked();
}

void FrameCountFile::presented(std::uint64_t presented_pixels, std::uint64_t window_pixels) {
  std::lock_guard lock(m_mutex);
  if (presented_pixels == m_presented_pixels && window_pixels == m_window_pixels) return;
  m_presented_pixels = presented_pixels;
  m_window_pixels = window_pixels;
  write_locked();
}

void FrameCountFile::write_locked() {
  if (m_fd < 0) return;
  const std::string text = frame_count_text(m_host, m_drawn, m_presented_pixels, m_window_pixels);
  // One write at the start: a reader sees the old counts or the new ones.
  if (::pwrite(m_fd, text.data(), text.size(), 0) != ssize_t(text.size())) {
    ::close(m_fd);
    m_fd = -1;
  }
}

std::string frame_count_text(std::uint64_t host, std::uint64_t drawn, std::uint64_t presented_pixels,
                             std::uint64_t window_pixels) {
  char buffer[160];
  const int n = std::snprintf(buffer, sizeof buffer,
                              "host %20" PRIu64 "\ndrawn %20" PRIu64 "\npresented_pixels %20" PRIu64
                              "\nwindow_pixels %20" PRIu64 "\n",
                              host, drawn, presented_pixels, window_pixels);
  return std::string(buffer, std::size_t(n));
}

namespace {

class CountingHost final : public Host {
 public:
  CountingHost(rt::WindowFrameMode mode, std::shared_ptr<FrameCountFile> counts)
      : Host(mode), m_counts(std::move(counts)) {}
  rt::HostFrameOutput frame(qim::vantrel_controller::VantrelController& controller, rt::OverlayHandle* overlays,
                            const rt::HostFrameInput& input) override {
    m_counts->host_frame();
    return Host::frame(controller, overlays, input);
  }

 private:
  std::shared_ptr<FrameCountFile> m_counts;
};

}  // namespace

void count_frames_when_asked(std::shared_ptr<rp::RendererServices>& renderer, MakeHost& make_host) {
  const char* path = std::getenv("TAVIKCAL_FRAME_COUNT_FILE");
  if (!path || !*path || !renderer) return;
  auto counts = std::make_shared<FrameCountFile>(path);
  if (!counts->is_open()) return;
  renderer = watch_prepared_frames(
      std::move(renderer), [counts](rp::FrameSceneSource&) { counts->drawn_frame(); },
      [counts](const rp::PreparedFrame&, const rp::FrameStatistics& figures) {
        counts->presented(figures.presented_pixels, figures.window_pixels);
      });
  if (!make_host) make_host = [counts](rt::WindowFrameMode m) { return std::make_unique<CountingHost>(m, counts); };
}

}  // namespace qim_app_shared::host
