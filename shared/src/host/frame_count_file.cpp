/*
 * Keeps a small text file of running frame and pixel counts, rewritten in place at each change.
 * The host subclass reports frames run, and callbacks wrapped around the renderer report frames
 * prepared and presented; all of them share one counter object, whose mutex guards the counts and
 * the write. The text has the same length every time, which is what lets a rewrite from offset 0
 * replace the old one without truncating.
 */
#include "host/frame_count_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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
  // The zero counts are written at once, so a reader finds full lines before the first frame. A
  // failed open leaves a negative descriptor, and the write is skipped.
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

// Takes running totals and records the difference. From 300 of 1000 pixels to 350 of 2000, the
// present carried 50. Unchanged totals write nothing.
void FrameCountFile::presented(std::uint64_t presented_pixels, std::uint64_t window_pixels) {
  std::lock_guard lock(m_mutex);
  if (presented_pixels == m_presented_pixels && window_pixels == m_window_pixels) return;
  // A present with the window's pixels counted (not a resize's restart of the totals).
  if (window_pixels > m_window_pixels && presented_pixels >= m_presented_pixels)
    m_recent[m_presents++ % kRecentPresents] = presented_pixels - m_presented_pixels;
  m_presented_pixels = presented_pixels;
  m_window_pixels = window_pixels;
  write_locked();
}

void FrameCountFile::write_locked() {
  if (m_fd < 0) return;
  std::array<std::uint64_t, kRecentPresents> recent{};
  const std::size_t n = std::min<std::uint64_t>(m_presents, kRecentPresents);
  // Unrolls the ring oldest first. After 40 presents n is 32 and reading starts at slot 8, runs to
  // 31 and wraps to slots 0 to 7, which hold the newest eight.
  for (std::size_t i = 0; i < n; ++i) recent[i] = m_recent[(m_presents - n + i) % kRecentPresents];
  const std::string text = frame_count_text(m_host, m_drawn, m_presented_pixels, m_window_pixels, m_presents,
                                            std::span(recent.data(), n));
  // One write at the start: a reader sees the old counts or the new ones.
  if (::pwrite(m_fd, text.data(), text.size(), 0) != ssize_t(text.size())) {
    ::close(m_fd);
    // Ends all later writes and keeps the destructor from closing the descriptor twice.
    m_fd = -1;
  }
}

std::string frame_count_text(std::uint64_t host, std::uint64_t drawn, std::uint64_t presented_pixels,
                             std::uint64_t window_pixels, std::uint64_t presents, std::span<const std::uint64_t> recent) {
  // A 64-bit count has at most 20 digits, so this part is always 179 characters and fits.
  char buffer[200];
  const int n = std::snprintf(buffer, sizeof buffer,
                              "host %20" PRIu64 "\ndrawn %20" PRIu64 "\npresented_pixels %20" PRIu64
                              "\nwindow_pixels %20" PRIu64 "\npresents %20" PRIu64 "\nrecent_presented_pixels",
                              host, drawn, presented_pixels, window_pixels, presents);
  std::string text(buffer, std::size_t(n));
  // Always as many columns, so a rewrite covers the last one whole.
  for (std::size_t i = 0; i < kRecentPresents; ++i) {
    char item[24];
    // An unused column holds a dash padded to the same 21 characters as a number, space included.
    const int k = i < recent.size() ? std::snprintf(item, sizeof item, " %20" PRIu64, recent[i])
                                    : std::snprintf(item, sizeof item, " %20s", "-");
    text.append(item, std::size_t(k));
  }
  text += '\n';
  return text;
}

namespace {

class CountingHost final : public Host {
 public:
  CountingHost(rt::WindowFrameMode mode, std::shared_ptr<FrameCountFile> counts)
      : Host(mode), m_counts(std::move(counts)) {}
  rt::HostFrameOutput frame(qim::vantrel_controller::VantrelController& controller, rt::OverlayHandle* overlays,
                            const rt::HostFrameInput& input) override {
    // Counted before the frame runs, so the file already includes a frame still in progress.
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
  // With no file to write, the renderer and the host maker are left untouched.
  if (!counts->is_open()) return;
  renderer = watch_prepared_frames(
      std::move(renderer), [counts](rp::FrameSceneSource&) { counts->drawn_frame(); },
      [counts](const rp::PreparedFrame&, const rp::FrameStatistics& figures) {
        counts->presented(figures.presented_pixels, figures.window_pixels);
      });
  // A host maker already given is kept, and the host count then stays at 0. The closures share the
  // counter, so the file stays open until the last of them is gone.
  if (!make_host) make_host = [counts](rt::WindowFrameMode m) { return std::make_unique<CountingHost>(m, counts); };
}

}  // namespace qim_app_shared::host
